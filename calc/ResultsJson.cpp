#include "calc/ResultsJson.h"

#include "calc/BeamModel.h"
#include "calc/Design.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace velbo {

namespace {

// The text being written, gathered whole or handed on to `write` a piece at
// a time.  The results of a long beam hold hundreds of thousands of keys and
// numbers, so each is copied straight into room made in advance.
class Text
{
public:
    Text(const std::function<void(QByteArrayView)> *write, qsizetype room)
        : m_write(write)
    {
        m_bytes.resize(room);
        m_data = m_bytes.data();
    }

    void put(const char *data, qsizetype size)
    {
        if (m_used + size > m_bytes.size()) {
            m_bytes.resize(std::max(2 * m_bytes.size(), m_used + size));
            m_data = m_bytes.data();
        }
        std::memcpy(m_data + m_used, data, size_t(size));
        m_used += size;
    }
    template <qsizetype N>
    Text &operator<<(const char (&literal)[N])
    {
        put(literal, N - 1);
        return *this;
    }
    Text &operator<<(char c)
    {
        put(&c, 1);
        return *this;
    }
    // The shortest text that reads back to the same double; whole numbers
    // below 2^53 without a decimal point or exponent; 0 for what is not finite.
    Text &operator<<(double value)
    {
        char text[32];
        char *end;
        if (!std::isfinite(value))
            end = std::to_chars(text, text + sizeof text, 0).ptr;
        else if (value == std::trunc(value) && std::fabs(value) < 0x1p53)
            end = std::to_chars(text, text + sizeof text, qint64(value)).ptr;
        else
            end = std::to_chars(text, text + sizeof text, value).ptr;
        put(text, end - text);
        return *this;
    }
    Text &operator<<(const QString &string)
    {
        *this << '"';
        for (const char c : string.toUtf8()) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                *this << '\\' << c;
            } else if (byte < 0x20) {
                char escape[8];
                const int size = std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(byte));
                put(escape, size);
            } else {
                *this << c;
            }
        }
        return *this << '"';
    }

    // Between two spans: hands on what has gathered once it is worth a write.
    void spill()
    {
        if (m_write && m_used >= SpillSize) {
            (*m_write)(QByteArrayView(m_data, m_used));
            m_used = 0;
        }
    }
    QByteArray finish()
    {
        if (m_write) {
            if (m_used > 0)
                (*m_write)(QByteArrayView(m_data, m_used));
            return {};
        }
        m_bytes.truncate(m_used);
        return m_bytes;
    }

    static constexpr qsizetype SpillSize = qsizetype(1) << 16;

private:
    const std::function<void(QByteArrayView)> *m_write;
    QByteArray m_bytes;
    char *m_data = nullptr;
    qsizetype m_used = 0;
};

void list(Text &out, const QList<double> &values)
{
    out << '[';
    for (qsizetype k = 0; k < values.size(); ++k) {
        if (k)
            out << ", ";
        out << values[k];
    }
    out << ']';
}

// {"x": x, "moment": M} and the like.
template <qsizetype N>
void extreme(Text &out, const char (&name)[N], const Extreme &e)
{
    out << "{\"x\": " << e.x << ", \"";
    out.put(name, N - 1);
    out << "\": " << e.value << '}';
}

void stations(Text &out, const std::array<EnvelopeStation, EnvelopeStationCount> &list)
{
    out << "{\"stations\": [";
    for (size_t j = 0; j < list.size(); ++j) {
        const EnvelopeStation &s = list[j];
        if (j)
            out << ", ";
        out << "{\"x\": " << s.x << ", \"momentMax\": " << s.momentMax << ", \"momentMin\": " << s.momentMin
            << ", \"shearMax\": " << s.shearMax << ", \"shearMin\": " << s.shearMin << '}';
    }
    out << ']';
}

// , "<key>": {"left": M, "right": M} with the fixed ends only; nothing at
// all for a beam without one.
template <qsizetype N>
void fixingMoments(Text &out, const char (&key)[N], const FixingMoments &moments)
{
    if (!moments[LeftEnd] && !moments[RightEnd])
        return;
    out << ", \"";
    out.put(key, N - 1);
    out << "\": {";
    if (moments[LeftEnd])
        out << "\"left\": " << *moments[LeftEnd];
    if (moments[LeftEnd] && moments[RightEnd])
        out << ", ";
    if (moments[RightEnd])
        out << "\"right\": " << *moments[RightEnd];
    out << '}';
}

template <typename Envelope>
void reactions(Text &out, const Envelope &envelope)
{
    out << "{\"reactionsMax\": ";
    list(out, envelope.reactionsMax);
    out << ", \"reactionsMin\": ";
    list(out, envelope.reactionsMin);
    fixingMoments(out, "reactionMomentsMax", envelope.reactionMomentsMax);
    fixingMoments(out, "reactionMomentsMin", envelope.reactionMomentsMin);
    out << ", \"spans\": [";
}

void ultimate(Text &out, const UltimateSpan &s)
{
    stations(out, s.stations);
    out << ", \"maxMoment\": ";
    extreme(out, "moment", s.maxMoment);
    out << ", \"minMoment\": ";
    extreme(out, "moment", s.minMoment);
    out << '}';
}

void service(Text &out, const ServiceSpan &s)
{
    stations(out, s.stations);
    out << ", \"maxDeflection\": ";
    extreme(out, "deflection", s.maxDeflection);
    out << ", \"minDeflection\": ";
    extreme(out, "deflection", s.minDeflection);
    out << ", \"spanOverDeflection\": " << s.spanOverDeflection << '}';
}

// , "cantilevers": {"left": {...}, "right": {...}} for the ends that have
// one; nothing at all for a beam without.
template <typename T, typename Write>
void cantilevers(Text &out, const std::array<std::optional<T>, 2> &ends, Write write)
{
    if (!ends[LeftEnd] && !ends[RightEnd])
        return;
    out << ", \"cantilevers\": {";
    bool first = true;
    for (BeamEnd end : {LeftEnd, RightEnd}) {
        if (!ends[end])
            continue;
        if (!first)
            out << ", ";
        first = false;
        if (end == LeftEnd)
            out << "\"left\": ";
        else
            out << "\"right\": ";
        write(end, *ends[end]);
    }
    out << '}';
}

// One limit state's envelope: reactions, spans, cantilevers.
template <typename Envelope, typename Write>
void limitState(Text &out, const Envelope &envelope, Write write)
{
    reactions(out, envelope);
    for (qsizetype i = 0; i < envelope.spans.size(); ++i) {
        if (i)
            out << ", ";
        write(out, envelope.spans[i]);
        out.spill();
    }
    out << ']';
    cantilevers(out, envelope.cantilevers, [&](BeamEnd, const auto &s) { write(out, s); });
    out << '}';
}

void envelopes(Text &out, const DesignResults &design)
{
    out << "\"envelope\": {\"uls\": ";
    limitState(out, design.ultimate, ultimate);
    out << ", \"sls\": ";
    limitState(out, design.service, service);
    out << '}';
}

// One span's, or cantilever's, characteristic results.
void member(Text &out, const SpanResults &s, const CharacteristicSpan *design)
{
    out << "{\"inertia\": " << s.inertia << ", \"stiffness\": " << s.stiffness
        << ", \"momentLeft\": " << s.momentLeft << ", \"momentRight\": " << s.momentRight
        << ", \"shearLeft\": " << s.shearLeft << ", \"stations\": [";
    for (int j = 0; j < StationCount; ++j) {
        if (j)
            out << ", ";
        out << "{\"x\": " << s.stationAbscissa[j] << ", \"moment\": " << s.stationMoment[j] << ", \"shear\": "
            << s.stationShear[j] << '}';
    }
    out << ']';
    if (design) {
        out << ", \"maxMoment\": ";
        extreme(out, "moment", design->maxMoment);
        out << ", \"maxDeflection\": ";
        extreme(out, "deflection", design->maxDeflection);
    }
    out << '}';
}

QByteArray writeAll(Text &out, const BeamResults &results, const DesignResults &design)
{
    out << "{\"effectiveModulus\": " << results.effectiveModulus << ", \"rotations\": ";
    list(out, results.rotation);
    out << ", \"reactions\": ";
    list(out, design.reactions);
    fixingMoments(out, "reactionMoments", design.reactionMoments);
    out << ", \"spans\": [";
    for (qsizetype i = 0; i < results.spans.size(); ++i) {
        if (i)
            out << ", ";
        member(out, results.spans[i], i < design.spans.size() ? &design.spans[i] : nullptr);
        out.spill();
    }
    out << ']';
    cantilevers(out, results.cantilevers, [&](BeamEnd end, const SpanResults &s) {
        member(out, s, design.cantilevers[end] ? &*design.cantilevers[end] : nullptr);
    });
    out << ", ";
    envelopes(out, design);
    out << ", \"warnings\": [";
    const QStringList warnings = allWarnings(results, design);
    for (qsizetype w = 0; w < warnings.size(); ++w) {
        if (w)
            out << ", ";
        out << warnings[w];
    }
    out << "]}\n";
    return out.finish();
}

} // namespace

QByteArray resultsToJson(const BeamResults &results, const DesignResults &design)
{
    // Room for the whole text at once: growing it step by step would copy
    // it and touch fresh memory each time.
    Text text(nullptr, 256 + results.spans.size() * 700 + design.ultimate.spans.size() * 7200);
    return writeAll(text, results, design);
}

void writeResultsJson(const BeamResults &results, const DesignResults &design,
                      const std::function<void(QByteArrayView)> &write)
{
    Text text(&write, Text::SpillSize + 16 * 1024); // a piece and one span more
    writeAll(text, results, design);
}

QByteArray shortestNumber(double value)
{
    Text text(nullptr, 32);
    text << value;
    return text.finish();
}

} // namespace velbo
