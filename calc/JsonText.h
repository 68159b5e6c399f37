// A JSON text written straight into room made in advance, gathered whole or
// handed on a piece at a time: the results of a long beam hold hundreds of
// thousands of keys and numbers.  Numbers in the shortest text that reads
// back to the same double, texts escaped as RFC 8259 asks.
#pragma once

#include "calc/ShortestDouble.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

namespace velbo {

class JsonText
{
public:
    JsonText(const std::function<void(QByteArrayView)> *write, qsizetype room)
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
    JsonText &operator<<(const char (&literal)[N])
    {
        put(literal, N - 1);
        return *this;
    }
    JsonText &operator<<(char c)
    {
        put(&c, 1);
        return *this;
    }
    // The shortest text that reads back to the same double; whole numbers
    // below 2^53 without a decimal point or exponent; 0 for what is not finite.
    JsonText &operator<<(double value)
    {
        char text[32];
        char *end;
        if (!std::isfinite(value))
            end = std::to_chars(text, text + sizeof text, 0).ptr;
        else if (value == std::trunc(value) && std::fabs(value) < 0x1p53)
            end = std::to_chars(text, text + sizeof text, qint64(value)).ptr;
        else
            end = writeShortest(text, value);
        put(text, end - text);
        return *this;
    }
    JsonText &operator<<(const QString &string)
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

} // namespace velbo
