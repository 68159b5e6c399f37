#include "report/WholeFile.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace velbo {

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    auto fail = [&] {
        if (error)
            *error = u"Impossibile scrivere %1: %2"_s.arg(path, file.errorString());
        file.cancelWriting();
        return false;
    };
    // Unbuffered: a buffered write that falls short would only fail when the
    // buffer is flushed by commit(), which does not report it, and a cut
    // file would take the place of the whole one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail();
    qsizetype done = 0;
    while (done < bytes.size()) {
        // After a short count the next write meets the error itself and
        // leaves its reason in errorString().
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return fail();
        done += n;
    }
    if (!file.commit())
        return fail();
    return true;
}

} // namespace velbo
