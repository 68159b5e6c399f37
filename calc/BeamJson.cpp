#include "calc/BeamJson.h"

#include "app/Error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace velbo {

using namespace Qt::StringLiterals;

namespace {

QString describe(QJsonParseError::ParseError error)
{
    switch (error) {
    case QJsonParseError::UnterminatedObject: return u"oggetto non chiuso"_s;
    case QJsonParseError::MissingNameSeparator: return u"manca \":\" dopo il nome"_s;
    case QJsonParseError::UnterminatedArray: return u"elenco non chiuso"_s;
    case QJsonParseError::MissingValueSeparator: return u"manca \",\" tra due valori"_s;
    case QJsonParseError::IllegalValue: return u"valore non ammesso"_s;
    case QJsonParseError::TerminationByNumber: return u"il testo finisce dentro un numero"_s;
    case QJsonParseError::IllegalNumber: return u"numero non valido"_s;
    case QJsonParseError::IllegalEscapeSequence: return u"sequenza di escape non valida"_s;
    case QJsonParseError::IllegalUTF8String: return u"testo UTF-8 non valido"_s;
    case QJsonParseError::UnterminatedString: return u"testo non chiuso"_s;
    case QJsonParseError::MissingObject: return u"manca un oggetto"_s;
    case QJsonParseError::DeepNesting: return u"annidamento troppo profondo"_s;
    case QJsonParseError::DocumentTooLarge: return u"documento troppo grande"_s;
    case QJsonParseError::GarbageAtEnd: return u"testo dopo la fine del documento"_s;
    case QJsonParseError::NoError: break;
    }
    return u"errore"_s;
}

// Line and column (from 1) of a byte offset, counting characters, not bytes.
std::pair<int, int> lineAndColumn(const QByteArray &text, qsizetype offset)
{
    int line = 1, column = 1;
    offset = std::min(offset, text.size());
    for (qsizetype i = 0; i < offset; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) { // not a continuation byte
            ++column;
        }
    }
    return {line, column};
}

// A numeric field: missing counts as 0, present it must be a number.
double number(const QJsonObject &object, const QString &field, const QString &owner)
{
    const QJsonValue value = object.value(field);
    if (value.isUndefined())
        return 0.0;
    if (!value.isDouble())
        throw Error(owner + u"il campo \"%1\" deve essere un numero"_s.arg(field));
    return value.toDouble();
}

QJsonArray list(const QJsonObject &object, const QString &field)
{
    const QJsonValue value = object.value(field);
    if (value.isUndefined())
        return {};
    if (!value.isArray())
        throw Error(u"il campo \"%1\" deve essere un elenco"_s.arg(field));
    return value.toArray();
}

void appendString(QByteArray &out, const QString &text)
{
    out += '"';
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(byte));
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

} // namespace

BeamModel beamFromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        const auto [line, column] = lineAndColumn(json, error.offset);
        throw Error(u"JSON non valido alla riga %1, colonna %2: %3"_s
                        .arg(line).arg(column).arg(describe(error.error)));
    }
    if (!document.isObject())
        throw Error(u"il documento JSON deve essere un oggetto"_s);
    const QJsonObject root = document.object();

    BeamModel beam;
    const QJsonValue title = root.value(u"title"_s);
    if (!title.isUndefined() && !title.isString())
        throw Error(u"il campo \"title\" deve essere un testo"_s);
    beam.title = title.toString();
    beam.unitSystem = wholeCode(number(root, u"unitSystem"_s, {}));
    beam.modulus = number(root, u"modulus"_s, {});

    const QJsonArray spans = list(root, u"spans"_s);
    beam.spans.reserve(spans.size());
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const QString owner = u"campata %1: "_s.arg(i + 1);
        if (!spans[i].isObject())
            throw Error(owner + u"deve essere un oggetto"_s);
        const QJsonObject s = spans[i].toObject();
        SpanEntry span;
        span.number = double(i + 1);
        span.length = number(s, u"length"_s, owner);
        span.webWidth = number(s, u"webWidth"_s, owner);
        span.totalHeight = number(s, u"totalHeight"_s, owner);
        span.flangeOverhang = number(s, u"flangeOverhang"_s, owner);
        span.flangeThickness = number(s, u"flangeThickness"_s, owner);
        span.load = number(s, u"load"_s, owner);
        beam.spans.append(span);
    }
    beam.spanCount = int(beam.spans.size());

    const QJsonArray moments = list(root, u"supportMoments"_s);
    // Entries beyond the last node are ignored, whatever they hold.
    const qsizetype used = std::min(moments.size(), qsizetype(beam.spanCount) + 1);
    for (qsizetype k = 0; k < used; ++k) {
        if (!moments[k].isDouble())
            throw Error(u"appoggio %1: il campo \"supportMoments\" deve contenere numeri"_s.arg(k + 1));
        beam.supportMoments.append(moments[k].toDouble());
    }
    return beam;
}

QByteArray shortestNumber(double value)
{
    if (!std::isfinite(value))
        return QByteArrayLiteral("0");
    if (value == std::trunc(value) && std::fabs(value) < 0x1p53)
        return QByteArray::number(qint64(value));
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return QByteArray(text, end - text);
}

QByteArray resultsToJson(const BeamResults &results)
{
    QByteArray out;
    out.reserve(256 + results.spans.size() * 600);
    out += "{\"effectiveModulus\": " + shortestNumber(results.effectiveModulus);
    out += ", \"rotations\": [";
    for (qsizetype k = 0; k < results.rotation.size(); ++k)
        out += (k ? ", " : "") + shortestNumber(results.rotation[k]);
    out += "], \"spans\": [";
    for (qsizetype i = 0; i < results.spans.size(); ++i) {
        const SpanResults &s = results.spans[i];
        out += i ? ", " : "";
        out += "{\"inertia\": " + shortestNumber(s.inertia);
        out += ", \"stiffness\": " + shortestNumber(s.stiffness);
        out += ", \"momentLeft\": " + shortestNumber(s.momentLeft);
        out += ", \"momentRight\": " + shortestNumber(s.momentRight);
        out += ", \"shearLeft\": " + shortestNumber(s.shearLeft);
        out += ", \"stations\": [";
        for (int j = 0; j < StationCount; ++j) {
            out += j ? ", " : "";
            out += "{\"x\": " + shortestNumber(s.stationAbscissa[j]);
            out += ", \"moment\": " + shortestNumber(s.stationMoment[j]);
            out += ", \"shear\": " + shortestNumber(s.stationShear[j]) + '}';
        }
        out += "]}";
    }
    out += "], \"warnings\": [";
    for (qsizetype w = 0; w < results.warnings.size(); ++w) {
        out += w ? ", " : "";
        appendString(out, results.warnings[w]);
    }
    out += "]}\n";
    return out;
}

} // namespace velbo
