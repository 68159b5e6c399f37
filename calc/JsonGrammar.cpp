#include "calc/JsonGrammar.h"

#include <vector>

namespace velbo {

using namespace Qt::StringLiterals;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A byte that would carry a number on past its end: "0x10", "1.5.2", "2-1".
bool continuesNumber(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '+' || c == '-'
           || c == '_';
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The text read byte by byte, left to right once; the objects and lists
// still open are a stack of their opening brackets, not of calls.
class Scanner
{
public:
    explicit Scanner(QByteArrayView text) : m_text(text) {}

    std::optional<JsonGrammarError> run()
    {
        if (m_text.startsWith("\xEF\xBB\xBF"))
            m_at = 3;
        bool valueNext = true;
        for (;;) {
            blanks();
            if (valueNext) {
                const char c = peek();
                if (c == '{' || c == '[') {
                    m_open.push_back(c);
                    ++m_at;
                    blanks();
                    if (peek() == closing()) {
                        ++m_at;
                        m_open.pop_back();
                        valueNext = false;
                    } else if (c == '{' && !name()) {
                        return m_error;
                    }
                    continue;
                }
                if (!scalar())
                    return m_error;
                valueNext = false;
                continue;
            }
            if (m_open.empty()) {
                if (atEnd())
                    return std::nullopt;
                return failHere(u"testo dopo la fine del documento"_s);
            }
            const char c = peek();
            if (atEnd()) {
                return failHere(m_open.back() == '{' ? u"oggetto non chiuso"_s : u"elenco non chiuso"_s);
            } else if (c == closing()) {
                ++m_at;
                m_open.pop_back();
            } else if (c == ',') {
                const qsizetype comma = m_at++;
                blanks();
                if (peek() == '}' || peek() == ']')
                    return fail(comma, u"virgola in più prima di \"%1\""_s.arg(QLatin1Char(peek())));
                if (m_open.back() == '{' && !name())
                    return m_error;
                valueNext = true;
            } else {
                return failHere(m_open.back() == '{' ? u"manca \",\" o \"}\""_s : u"manca \",\" o \"]\""_s);
            }
        }
    }

private:
    bool atEnd() const { return m_at >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_at]; }
    char closing() const { return m_open.back() == '{' ? '}' : ']'; }

    void blanks()
    {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++m_at;
    }

    std::optional<JsonGrammarError> fail(qsizetype at, const QString &reason)
    {
        m_error = JsonGrammarError{at, reason};
        return m_error;
    }
    // At the byte where the text goes wrong: what stands there says more
    // than what was awaited when it is a comment or no text at all.
    std::optional<JsonGrammarError> failHere(const QString &reason)
    {
        const auto byte = static_cast<unsigned char>(peek());
        if (!atEnd() && peek() == '/')
            return fail(m_at, u"i commenti non sono ammessi"_s);
        if (!atEnd() && (byte < 0x20 || byte == 0x7F))
            return fail(m_at, u"carattere di controllo non ammesso"_s);
        return fail(m_at, reason);
    }

    // A field's name and its colon.
    bool name()
    {
        if (atEnd()) {
            failHere(u"oggetto non chiuso"_s);
            return false;
        }
        if (peek() != '"') {
            failHere(peek() == '\'' ? u"i nomi vanno scritti tra virgolette doppie"_s
                                    : u"manca il nome del campo, tra virgolette"_s);
            return false;
        }
        if (!string())
            return false;
        blanks();
        if (peek() != ':') {
            failHere(u"manca \":\" dopo il nome"_s);
            return false;
        }
        ++m_at;
        return true;
    }

    bool scalar()
    {
        const char c = peek();
        if (c == '"')
            return string();
        if (c == '-' || isDigit(c))
            return number();
        for (const char *word : {"true", "false", "null"}) {
            const QByteArrayView w(word);
            if (m_text.sliced(m_at).startsWith(w) && !continuesNumber(m_at + w.size() < m_text.size()
                                                                          ? m_text[m_at + w.size()] : ' ')) {
                m_at += w.size();
                return true;
            }
        }
        if (c == '.')
            failHere(u"numero non valido: manca la cifra prima del punto decimale (0.5, non .5)"_s);
        else if (c == '+')
            failHere(u"numero non valido: il segno \"+\" non è ammesso"_s);
        else if (c == '\'')
            failHere(u"i testi vanno scritti tra virgolette doppie"_s);
        else
            failHere(u"valore non ammesso"_s);
        return false;
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, and nothing that
    // would carry it on.
    bool number()
    {
        auto digits = [&] {
            while (isDigit(peek()))
                ++m_at;
        };
        if (peek() == '-') {
            ++m_at;
            if (!isDigit(peek())) {
                failHere(u"numero non valido: manca una cifra dopo \"-\""_s);
                return false;
            }
        }
        if (peek() == '0') {
            ++m_at;
            if (isDigit(peek())) {
                failHere(u"numero non valido: zeri iniziali non ammessi"_s);
                return false;
            }
        } else {
            digits();
        }
        if (peek() == '.') {
            ++m_at;
            if (!isDigit(peek())) {
                failHere(u"numero non valido: manca una cifra dopo il punto decimale"_s);
                return false;
            }
            digits();
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_at;
            if (peek() == '+' || peek() == '-')
                ++m_at;
            if (!isDigit(peek())) {
                failHere(u"numero non valido: manca l'esponente"_s);
                return false;
            }
            digits();
        }
        if (continuesNumber(peek())) {
            failHere(u"numero non valido"_s);
            return false;
        }
        return true;
    }

    // The four hex digits of a \u escape at m_at (after the "u"), or -1.
    int hexUnit() const
    {
        if (m_at + 4 > m_text.size())
            return -1;
        int unit = 0;
        for (qsizetype i = 0; i < 4; ++i) {
            const int v = hexValue(m_text[m_at + i]);
            if (v < 0)
                return -1;
            unit = unit * 16 + v;
        }
        return unit;
    }

    bool escape()
    {
        const qsizetype at = m_at;
        ++m_at; // the backslash
        const char c = peek();
        if (c == '"' || c == '\\' || c == '/' || c == 'b' || c == 'f' || c == 'n' || c == 'r' || c == 't') {
            ++m_at;
            return true;
        }
        if (c != 'u') {
            fail(at, u"sequenza di escape non valida"_s);
            return false;
        }
        ++m_at;
        const int unit = hexUnit();
        if (unit < 0) {
            fail(at, u"sequenza di escape non valida: \\u vuole quattro cifre esadecimali"_s);
            return false;
        }
        m_at += 4;
        const bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (low) {
            fail(at, u"surrogato UTF-16 senza il suo primo elemento"_s);
            return false;
        }
        if (high) {
            if (!(peek() == '\\' && m_at + 1 < m_text.size() && m_text[m_at + 1] == 'u')) {
                fail(at, u"surrogato UTF-16 senza il suo secondo elemento"_s);
                return false;
            }
            m_at += 2;
            const int next = hexUnit();
            if (next < 0xDC00 || next > 0xDFFF) {
                fail(at, u"surrogato UTF-16 senza il suo secondo elemento"_s);
                return false;
            }
            m_at += 4;
        }
        return true;
    }

    // One character of two to four bytes, as RFC 3629 allows them: no
    // overlong form, no surrogate, nothing past U+10FFFF.
    bool multiByte()
    {
        const auto byte = [&](qsizetype i) {
            return m_at + i < m_text.size() ? static_cast<unsigned char>(m_text[m_at + i]) : 0u;
        };
        const unsigned first = byte(0);
        int length = 0;
        unsigned low = 0x80, high = 0xBF; // of the second byte
        if (first >= 0xC2 && first <= 0xDF) {
            length = 2;
        } else if (first >= 0xE0 && first <= 0xEF) {
            length = 3;
            if (first == 0xE0)
                low = 0xA0;
            else if (first == 0xED)
                high = 0x9F;
        } else if (first >= 0xF0 && first <= 0xF4) {
            length = 4;
            if (first == 0xF0)
                low = 0x90;
            else if (first == 0xF4)
                high = 0x8F;
        }
        bool ok = length > 0 && byte(1) >= low && byte(1) <= high;
        for (int i = 2; ok && i < length; ++i)
            ok = byte(i) >= 0x80 && byte(i) <= 0xBF;
        if (!ok) {
            fail(m_at, u"testo UTF-8 non valido"_s);
            return false;
        }
        m_at += length;
        return true;
    }

    bool string()
    {
        ++m_at; // the opening quote
        for (;;) {
            if (atEnd()) {
                fail(m_at, u"testo non chiuso"_s);
                return false;
            }
            const auto c = static_cast<unsigned char>(peek());
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c == '\\') {
                if (!escape())
                    return false;
            } else if (c < 0x20) {
                fail(m_at, u"carattere di controllo non ammesso in un testo: va scritto come sequenza di escape"_s);
                return false;
            } else if (c < 0x80) {
                ++m_at;
            } else if (!multiByte()) {
                return false;
            }
        }
    }

    QByteArrayView m_text;
    qsizetype m_at = 0;
    std::vector<char> m_open;
    std::optional<JsonGrammarError> m_error;
};

} // namespace

std::optional<JsonGrammarError> jsonGrammarError(QByteArrayView text)
{
    return Scanner(text).run();
}

} // namespace velbo
