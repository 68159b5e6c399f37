#include "editor/Sketch.h"

#include "app/Numbers.h"
#include "app/StepRunner.h"
#include "editor/BeamRecords.h"
#include "report/UserPicture.h"
#include "store/RecordSet.h"

#include <cmath>

namespace velbo::sketch {

namespace {

double totalLength(BeamRecords &records, StepRunner &step)
{
    double t = 0;
    step([&] { records.requerySpans(); });
    RecordSet &spans = records.spans();
    while (!spans.eof()) {
        if (!step([&] {
                t += readMeasure(spans.field(u"Luce"));
                spans.moveNext();
            }))
            break;
    }
    return t;
}

double setScale(UserPicture &picture, double t)
{
    const double h = (t + 4) / 2.68;
    picture.setScaleLeft(0);
    picture.setScaleWidth(t + 4);
    picture.setScaleTop(h);
    picture.setScaleHeight(-h);
    return h;
}

} // namespace

QString statusText(double totalLength)
{
    QString number = formatNumber(totalLength, QLocale::c());
    if (totalLength >= 0)
        number.prepend(u' ');
    return QStringLiteral("Lung velbo m.") + number;
}

void drawSupport(UserPicture &picture, SketchState &state, double x, double y)
{
    picture.line({x, y}, {x - 0.5, y - 0.5});
    picture.line({x, y}, {x + 0.5, y - 0.5});
    picture.line({x - 0.5, y - 0.5}, {x + 0.5, y - 0.5});
    state.list2 << formatNumber(x);
}

void draw(BeamRecords &records, UserPicture &picture, SketchState &state)
{
    StepRunner step;
    RecordSet &spans = records.spans();
    RecordSet &supports = records.supports();

    state.list2.clear();
    picture.clear();
    picture.setPenColor(axisColour());
    records.renumber();

    // All the coordinates of one drawing are stored together.
    records.atomically([&](StepRunner &) {
        const double t = totalLength(records, step);
        const double h = setScale(picture, t);
        state.text15 = formatNumber(h / 2);
        state.status = statusText(t);
        picture.line({2, h / 2}, {t + 2, h / 2});

        step([&] { records.requerySpans(); });
        double x = 2;
        drawSupport(picture, state, x, h / 2);
        while (!spans.eof()) {
            if (!step([&] {
                    x += readMeasure(spans.field(u"Luce"));
                    picture.setPenColor(axisColour());
                    drawSupport(picture, state, x, h / 2);
                    spans.moveNext();
                }))
                break;
        }

        step([&] { records.requerySpans(); });
        step([&] { records.requerySupports(); });
        const double axis = readMeasure(state.text15);
        const double d = axis / 2;
        for (int i = 0; !spans.eof(); ++i) {
            step([&] {
                spans.setField(u"X1", state.list2.value(i));
                spans.setField(u"x2", state.list2.value(i + 1));
            });
            if (!state.addingSpan)
                step([&] {
                    supports.setField(u"PosX", spans.field(u"X1"));
                    supports.setField(u"PosY", state.text15);
                });
            step([&] {
                picture.setPenColor(dimensionColour());
                const double x1 = readMeasure(spans.field(u"X1"));
                const double x2 = readMeasure(spans.field(u"x2"));
                picture.line({x1, d - 0.25}, {x1, d + 0.25});
                picture.line({x2, d - 0.25}, {x2, d + 0.25});
                picture.line({x1, d}, {x2, d});
                picture.drawText({x1 + std::abs(x2 - x1) / 2.125, d - 0.175},
                                 spans.field(u"Luce") + QStringLiteral(" m."), state.font);
                picture.setPenColor(axisColour());
            });
            step([&] { supports.moveNext(); });
            if (!step([&] { spans.moveNext(); }))
                break;
        }
        step([&] {
            spans.moveLast();
            if (!state.addingSpan) {
                supports.setField(u"PosX", spans.field(u"x2"));
                supports.setField(u"PosY", state.text15);
            }
        });
        step([&] { supports.save(); });
        step([&] { spans.save(); });
    });
    picture.setPenColor(axisColour());
    StepRunner()([&] { records.requerySpans(); });
}

void drawGrid(BeamRecords &records, UserPicture &picture, SketchState &state)
{
    StepRunner step;
    picture.removeBackground();
    records.renumber();
    const double t = totalLength(records, step);
    setScale(picture, t);
    state.text22 = formatNumber(t + 4);
    const double w = readMeasure(state.text22);
    picture.setPenColor(gridColour());
    picture.removeBackground();
    state.font.setPointSizeF(7);
    for (int x = 0; x <= w; ++x) {
        picture.line({double(x), 0}, {double(x), w / 2});
        picture.drawText({double(x), 0.5}, u' ' + QString::number(x), state.font);
    }
    for (int y = 0; y <= w / 2; ++y) {
        picture.line({0, double(y)}, {w, double(y)});
        picture.drawText({0, double(y)}, u' ' + QString::number(y), state.font);
    }
    picture.keepDrawingAsBackground();
    picture.setPenColor(axisColour());
}

} // namespace velbo::sketch
