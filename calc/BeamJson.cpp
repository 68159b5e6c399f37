#include "calc/BeamJson.h"

#include "base/Error.h"
#include "calc/JsonGrammar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>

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

// The fields a beam and a span may have: any other name is a typing error
// that would otherwise count silently as a missing field.
const QStringList BeamFields = {u"title"_s, u"unitSystem"_s, u"modulus"_s, u"spans"_s,
                                u"supportMoments"_s, u"factors"_s, u"ends"_s, u"cantilevers"_s};
const QStringList SpanFields = {u"length"_s, u"webWidth"_s, u"totalHeight"_s, u"flangeOverhang"_s,
                                u"flangeThickness"_s, u"load"_s, u"loadG2"_s, u"loadQ"_s,
                                u"pointLoads"_s, u"partialLoads"_s};
const QStringList EndFields = {u"left"_s, u"right"_s};
const QStringList CantileverFields = {u"length"_s, u"webWidth"_s, u"totalHeight"_s, u"flangeOverhang"_s,
                                      u"flangeThickness"_s, u"load"_s, u"loadG2"_s, u"loadQ"_s,
                                      u"tipLoad"_s, u"tipLoadQ"_s};
const QStringList PointLoadFields = {u"a"_s, u"value"_s, u"category"_s};
const QStringList PartialLoadFields = {u"a"_s, u"b"_s, u"value"_s, u"category"_s};
const QStringList FactorFields = {u"G1"_s, u"G2"_s, u"Q"_s};

// `prefix` names the object the fields are in ("factors."), for a field
// inside an object of the beam.
void refuseUnknownFields(const QJsonObject &object, const QStringList &known, const QString &owner,
                         const QString &prefix = {})
{
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!known.contains(it.key()))
            throw Error(owner + u"campo sconosciuto \"%1%2\""_s.arg(prefix, it.key()));
}

// The partial factors: each load's [unfavourable, favourable] pair, two
// finite numbers; a load without a pair keeps the code's values.
PartialFactors factorsFrom(const QJsonObject &root)
{
    PartialFactors factors;
    const QJsonValue value = root.value(u"factors"_s);
    if (value.isUndefined())
        return factors;
    if (!value.isObject())
        throw Error(u"il campo \"factors\" deve essere un oggetto"_s);
    const QJsonObject object = value.toObject();
    refuseUnknownFields(object, FactorFields, {}, u"factors."_s);
    const std::pair<const char16_t *, std::pair<double *, double *>> pairs[] = {
        {u"G1", {&factors.gammaG1, &factors.gammaG1Fav}},
        {u"G2", {&factors.gammaG2, &factors.gammaG2Fav}},
        {u"Q", {&factors.gammaQ, &factors.gammaQFav}}};
    for (const auto &[name, targets] : pairs) {
        const QString field = QString::fromUtf16(name);
        const QJsonValue pair = object.value(field);
        if (pair.isUndefined())
            continue;
        const QJsonArray numbers = pair.toArray();
        const bool valid = pair.isArray() && numbers.size() == 2 && numbers[0].isDouble()
                           && numbers[1].isDouble() && std::isfinite(numbers[0].toDouble())
                           && std::isfinite(numbers[1].toDouble());
        if (!valid)
            throw Error(u"il campo \"factors.%1\" deve essere un elenco di due numeri: "
                        u"[sfavorevole, favorevole]"_s.arg(field));
        *targets.first = numbers[0].toDouble();
        *targets.second = numbers[1].toDouble();
    }
    return factors;
}

// QJsonDocument keeps only the last of two fields of the same name, so a
// field typed twice would lose its first value without a word.  This pass
// reads the text again, already known to be valid JSON, and throws Error
// for the first name repeated within the beam or within one of its spans.
class RepeatedFields
{
public:
    static void refuse(const QByteArray &json)
    {
        RepeatedFields scan(json);
        scan.value({}, {}, false);
    }

private:
    explicit RepeatedFields(const QByteArray &json)
        : m_at(json.constData()), m_end(json.constData() + json.size())
    {
        if (json.startsWith("\xEF\xBB\xBF")) // a byte-order mark, skipped as the parser does
            m_at += 3;
    }

    void blanks()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }
    char next()
    {
        blanks();
        return m_at < m_end ? *m_at : '\0';
    }

    // A string at m_at, decoded as QJsonDocument decodes it.
    QString string()
    {
        QString text;
        ++m_at; // the opening quote
        const char *run = m_at;
        auto flush = [&] { text += QString::fromUtf8(run, m_at - run); };
        while (m_at < m_end && *m_at != '"') {
            if (*m_at != '\\') {
                ++m_at;
                continue;
            }
            flush();
            ++m_at;
            const char escape = m_at < m_end ? *m_at++ : '\0';
            switch (escape) {
            case 'b': text += u'\b'; break;
            case 'f': text += u'\f'; break;
            case 'n': text += u'\n'; break;
            case 'r': text += u'\r'; break;
            case 't': text += u'\t'; break;
            case 'u': {
                // UTF-16 units one by one: a surrogate pair joins up by itself.
                const QByteArray hex(m_at, std::min<qsizetype>(4, m_end - m_at));
                text += QChar(char16_t(hex.toUShort(nullptr, 16)));
                m_at += hex.size();
                break;
            }
            default: text += QLatin1Char(escape); break; // '"', '\\', '/'
            }
            run = m_at;
        }
        flush();
        ++m_at; // the closing quote
        return text;
    }

    // `owner` names the span a value is in ("campata 2: "), `path` the
    // fields that lead to it inside the beam or the span ("factors.").
    void value(const QString &owner, const QString &path, bool spanList)
    {
        switch (next()) {
        case '{': object(owner, path); return;
        case '[': list(owner, path, spanList); return;
        case '"': string(); return;
        default: // a number, true, false or null; at least one character
            if (m_at < m_end)
                ++m_at;
            while (m_at < m_end && !std::strchr(",]} \t\n\r", *m_at))
                ++m_at;
        }
    }

    void list(const QString &owner, const QString &path, bool spanList)
    {
        ++m_at;
        for (int i = 0; next() != ']' && m_at < m_end; ++i) {
            if (spanList)
                value(u"campata %1: "_s.arg(i + 1), {}, false);
            else
                value(owner, path.chopped(1) + u"[%1]."_s.arg(i + 1), false);
            if (next() == ',')
                ++m_at;
        }
        ++m_at;
    }

    void object(const QString &owner, const QString &path)
    {
        ++m_at;
        // A set: an object of a hundred thousand fields is read in linear
        // time, as the parser reads it.
        QSet<QString> names;
        while (next() == '"') {
            const QString name = string();
            if (names.contains(name))
                throw Error(owner + u"il campo \"%1%2\" è ripetuto"_s.arg(path, name));
            names.insert(name);
            if (next() == ':')
                ++m_at;
            value(owner, path + name + u'.', owner.isEmpty() && path.isEmpty() && name == u"spans");
            if (next() == ',')
                ++m_at;
        }
        ++m_at; // the closing brace
    }

    const char *m_at;
    const char *m_end;
};

// An object field: missing gives an empty object, present it must be one.
QJsonObject objectField(const QJsonObject &object, const QString &field, const QString &owner,
                        const QString &prefix)
{
    const QJsonValue value = object.value(field);
    if (value.isUndefined())
        return {};
    if (!value.isObject())
        throw Error(owner + u"il campo \"%1%2\" deve essere un oggetto"_s.arg(prefix, field));
    return value.toObject();
}

// "ends": {"left": "pinned" | "fixed", "right": ...}; a missing end is pinned.
void endsFrom(const QJsonObject &root, BeamModel &beam)
{
    const QJsonObject ends = objectField(root, u"ends"_s, {}, {});
    refuseUnknownFields(ends, EndFields, {}, u"ends."_s);
    for (BeamEnd end : {LeftEnd, RightEnd}) {
        const QString field = EndFields[end];
        const QJsonValue value = ends.value(field);
        if (value.isUndefined())
            continue;
        if (value == u"pinned"_s)
            beam.restraints[end] = EndRestraint::Pinned;
        else if (value == u"fixed"_s)
            beam.restraints[end] = EndRestraint::Fixed;
        else
            throw Error(u"il campo \"ends.%1\" deve valere \"pinned\" (appoggio) o \"fixed\" (incastro)"_s
                            .arg(field));
    }
}

// "cantilevers": {"left": {...}, "right": {...}}.  A fixed end cannot also
// carry a cantilever: the wall would take what the cantilever hands on.
void cantileversFrom(const QJsonObject &root, BeamModel &beam)
{
    const QJsonObject cantilevers = objectField(root, u"cantilevers"_s, {}, {});
    refuseUnknownFields(cantilevers, EndFields, {}, u"cantilevers."_s);
    for (BeamEnd end : {LeftEnd, RightEnd}) {
        const QString field = EndFields[end];
        if (!cantilevers.contains(field))
            continue;
        const QString owner = end == LeftEnd ? u"sbalzo sinistro: "_s : u"sbalzo destro: "_s;
        const QJsonObject c = objectField(cantilevers, field, {}, u"cantilevers."_s);
        refuseUnknownFields(c, CantileverFields, owner);
        Cantilever &k = beam.cantilevers[end];
        double *targets[] = {&k.length, &k.webWidth, &k.totalHeight, &k.flangeOverhang, &k.flangeThickness,
                             &k.load, &k.loadG2, &k.loadQ, &k.tipLoad, &k.tipLoadQ};
        for (qsizetype f = 0; f < CantileverFields.size(); ++f)
            *targets[f] = number(c, CantileverFields[f], owner);
        if (k.length < 0)
            throw Error(owner + u"la lunghezza non può essere negativa"_s);
        if (k.present() && beam.restraints[end] == EndRestraint::Fixed)
            throw Error(u"estremo %1: un incastro non può avere anche uno sbalzo"_s
                            .arg(end == LeftEnd ? u"sinistro"_s : u"destro"_s));
    }
}

// A span's "pointLoads" or "partialLoads": each load with its category and
// a position on the span.
void loadsFrom(const QJsonObject &span, SpanLoad::Kind kind, const QString &owner, SpanEntry &entry)
{
    const bool point = kind == SpanLoad::Point;
    const QString field = point ? u"pointLoads"_s : u"partialLoads"_s;
    const QJsonValue value = span.value(field);
    if (value.isUndefined())
        return;
    if (!value.isArray())
        throw Error(owner + u"il campo \"%1\" deve essere un elenco"_s.arg(field));
    const QJsonArray loads = value.toArray();
    for (qsizetype k = 0; k < loads.size(); ++k) {
        const QString load = owner.chopped(2) + (point ? u", carico concentrato %1: "_s : u", carico distribuito %1: "_s)
                                                    .arg(k + 1);
        if (!loads[k].isObject())
            throw Error(load + u"deve essere un oggetto"_s);
        const QJsonObject o = loads[k].toObject();
        refuseUnknownFields(o, point ? PointLoadFields : PartialLoadFields, load);
        SpanLoad l;
        l.kind = kind;
        l.a = number(o, u"a"_s, load);
        l.b = point ? 0.0 : number(o, u"b"_s, load);
        l.value = number(o, u"value"_s, load);
        const QJsonValue category = o.value(u"category"_s);
        if (!category.isString() || !categoryFromCode(category.toString(), l.category)
            || category.toString() != categoryCode(l.category))
            throw Error(load + u"il campo \"category\" deve valere \"G1\", \"G2\" o \"Q\""_s);
        // Exactly as typed: 5.000000000000001 is past a span of 5 m.
        const auto metres = [](double x) { return QString::number(x, 'g', QLocale::FloatingPointShortest); };
        if (l.a < 0 || l.a > entry.length)
            throw Error(load + u"la posizione a = %1 m è fuori dalla campata (luce %2 m)"_s.arg(metres(l.a), metres(entry.length)));
        if (!point && (l.b < l.a || l.b > entry.length))
            throw Error(load + u"la fine b = %1 m deve stare tra a = %2 m e la luce %3 m"_s
                                   .arg(metres(l.b), metres(l.a), metres(entry.length)));
        entry.loads << l;
    }
}

} // namespace

BeamModel beamFromJson(const QByteArray &json, const QStringList &moreFields, QJsonObject *document)
{
    if (const std::optional<JsonGrammarError> bad = jsonGrammarError(json)) {
        const auto [line, column] = lineAndColumn(json, bad->offset);
        throw Error(u"JSON non valido alla riga %1, colonna %2: %3"_s.arg(line).arg(column).arg(bad->reason));
    }
    // Only what the grammar allows gets here; the parser may still refuse a
    // number past the range of doubles, or nesting too deep for it.
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        const auto [line, column] = lineAndColumn(json, error.offset);
        throw Error(u"JSON non valido alla riga %1, colonna %2: %3"_s
                        .arg(line).arg(column).arg(describe(error.error)));
    }
    if (!parsed.isObject())
        throw Error(u"il documento JSON deve essere un oggetto"_s);
    RepeatedFields::refuse(json);
    const QJsonObject root = parsed.object();
    refuseUnknownFields(root, BeamFields + moreFields, {});
    if (document)
        *document = root;

    BeamModel beam;
    const QJsonValue title = root.value(u"title"_s);
    if (!title.isUndefined() && !title.isString())
        throw Error(u"il campo \"title\" deve essere un testo"_s);
    beam.title = title.toString();
    // Without a unit system the numbers have no units: it is never guessed.
    const QJsonValue unitSystem = root.value(u"unitSystem"_s);
    if (unitSystem.isUndefined())
        throw Error(u"manca il campo \"unitSystem\": 1 (sistema tecnico) o 2 (sistema internazionale)"_s);
    const double code = number(root, u"unitSystem"_s, {});
    if (code != UnitSystem::Technical && code != UnitSystem::International)
        throw Error(u"il campo \"unitSystem\" deve valere 1 (sistema tecnico) o 2 (sistema internazionale)"_s);
    beam.unitSystem = int(code);
    beam.modulus = number(root, u"modulus"_s, {});
    beam.factors = factorsFrom(root);
    endsFrom(root, beam);
    cantileversFrom(root, beam);

    const QJsonArray spans = list(root, u"spans"_s);
    beam.spans.reserve(spans.size());
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const QString owner = u"campata %1: "_s.arg(i + 1);
        if (!spans[i].isObject())
            throw Error(owner + u"deve essere un oggetto"_s);
        const QJsonObject s = spans[i].toObject();
        refuseUnknownFields(s, SpanFields, owner);
        SpanEntry span;
        span.number = double(i + 1);
        span.length = number(s, u"length"_s, owner);
        span.webWidth = number(s, u"webWidth"_s, owner);
        span.totalHeight = number(s, u"totalHeight"_s, owner);
        span.flangeOverhang = number(s, u"flangeOverhang"_s, owner);
        span.flangeThickness = number(s, u"flangeThickness"_s, owner);
        span.load = number(s, u"load"_s, owner);
        span.loadG2 = number(s, u"loadG2"_s, owner);
        span.loadQ = number(s, u"loadQ"_s, owner);
        loadsFrom(s, SpanLoad::Point, owner, span);
        loadsFrom(s, SpanLoad::Partial, owner, span);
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

} // namespace velbo
