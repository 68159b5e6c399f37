// Shows a UserPicture's persistent image in a window: what was drawn stays on
// screen after the window has been covered or restored, with no redrawing.
#pragma once

#include <QWidget>

namespace velbo {

class UserPicture;

class UserPictureView : public QWidget
{
    Q_OBJECT

public:
    explicit UserPictureView(QWidget *parent = nullptr);

    // The picture shown (not owned); nothing is shown without one.  Call
    // update() after drawing into it.
    void setPicture(const UserPicture *picture);
    const UserPicture *picture() const { return m_picture; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const UserPicture *m_picture = nullptr;
};

} // namespace velbo
