#include "calc/InputSheet.h"

#include "app/Numbers.h"

namespace velbo {

using namespace Qt::StringLiterals;

InputSheet::InputSheet()
    : m_spans(SpanColumns)
    , m_supports(SupportColumns)
{
    const QString spanHeaders[SpanColumns] = {
        u"Campata"_s, u"Luce (m)"_s, u"Larghezza anima (cm)"_s, u"Altezza totale (cm)"_s,
        u"Sporgenza ala (cm)"_s, u"Spessore ala (cm)"_s, u"Carico"_s, u"G2"_s, u"Q"_s};
    for (int c = 0; c < SpanColumns; ++c)
        m_spans.setText(0, c, spanHeaders[c]);
    m_supports.setText(0, SupportNumber, u"Appoggio n."_s);
    m_supports.setText(0, SupportMoment, u"KNm"_s);
}

void InputSheet::reset()
{
    m_spans.setRows(1);
    m_spans.setCols(SpanColumns);
    m_supports.setRows(1);
    m_supports.setCols(SupportColumns);
}

BeamModel InputSheet::readBack(const QLocale &locale) const
{
    BeamModel beam;
    beam.title = m_title;
    beam.spanCount = wholeCode(leadingNumber(m_spanCount));
    beam.unitSystem = wholeCode(leadingNumber(m_unitSystem));
    beam.modulus = readMeasure(m_modulus, locale);
    double *factors[] = {&beam.factors.gammaG1, &beam.factors.gammaG1Fav, &beam.factors.gammaG2,
                         &beam.factors.gammaG2Fav, &beam.factors.gammaQ, &beam.factors.gammaQFav};
    for (qsizetype i = 0; i < 6; ++i)
        if (const auto v = parseMeasure(m_factors.value(i), locale))
            *factors[i] = *v;

    beam.spans.reserve(m_spans.rows() - 1);
    for (int r = 1; r < m_spans.rows(); ++r) {
        auto measure = [&](int col) { return readMeasure(m_spans.text(r, col), locale); };
        SpanEntry span;
        span.number = leadingNumber(m_spans.text(r, SpanNumber));
        span.length = measure(SpanLength);
        span.webWidth = measure(SpanWebWidth);
        span.totalHeight = measure(SpanTotalHeight);
        span.flangeOverhang = measure(SpanFlangeOverhang);
        span.flangeThickness = measure(SpanFlangeThickness);
        span.load = measure(SpanLoad);
        span.loadG2 = measure(SpanLoadG2);
        span.loadQ = measure(SpanLoadQ);
        beam.spans.append(span);
    }

    beam.supportMoments.reserve(m_supports.rows() - 1);
    for (int r = 1; r < m_supports.rows(); ++r)
        beam.supportMoments.append(readMeasure(m_supports.text(r, SupportMoment), locale));
    return beam;
}

} // namespace velbo
