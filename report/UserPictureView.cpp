#include "report/UserPictureView.h"

#include "report/UserPicture.h"

#include <QPainter>

namespace velbo {

UserPictureView::UserPictureView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void UserPictureView::setPicture(const UserPicture *picture)
{
    m_picture = picture;
    update();
}

QSize UserPictureView::sizeHint() const
{
    return m_picture ? m_picture->size() : QWidget::sizeHint();
}

void UserPictureView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_picture)
        painter.drawImage(rect(), m_picture->image());
    else
        painter.fillRect(rect(), palette().window());
}

} // namespace velbo
