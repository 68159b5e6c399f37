#include "store/Rollback.h"

#include "app/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace velbo::rollback {

QString journalOf(const QString &file) { return file + QStringLiteral("-journal"); }

bool due(const QString &file)
{
    const QFileInfo journal(journalOf(file));
    if (!journal.exists() || journal.size() == 0)
        return false;
    // SQLite knows best whether the journal is one to roll back: a read-only
    // connection refuses to read the file when it is.
    sqlite3 *db = nullptr;
    bool hot = false;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *probe = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr) != SQLITE_OK ||
            sqlite3_step(probe) != SQLITE_ROW)
            hot = sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK;
        sqlite3_finalize(probe);
    }
    sqlite3_close(db);
    return hot;
}

std::optional<KeptCopies> keepCopies(const QString &file)
{
    if (!due(file))
        return std::nullopt;
    const QString journal = journalOf(file);
    const QString suffix = QStringLiteral(".interrotto");
    KeptCopies kept{file + suffix, journal + suffix};
    for (int n = 2; QFileInfo::exists(kept.file) || QFileInfo::exists(kept.journal); ++n) {
        const QString numbered = suffix + QStringLiteral(".%1").arg(n);
        kept = {file + numbered, journal + numbered};
    }
    if (!QFile::copy(journal, kept.journal)) {
        QFile::remove(kept.journal);
        throw Error(QStringLiteral("impossibile copiare \"%1\" in \"%2\"")
                        .arg(QDir::toNativeSeparators(journal), QDir::toNativeSeparators(kept.journal)));
    }
    if (!QFile::copy(file, kept.file)) {
        QFile::remove(kept.file);
        QFile::remove(kept.journal);
        throw Error(QStringLiteral("impossibile copiare \"%1\" in \"%2\"")
                        .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(kept.file)));
    }
    return kept;
}

QString describe(const KeptCopies &copies)
{
    return QStringLiteral("Il file dati e il giornale della modifica interrotta, com'erano prima che la "
                          "modifica fosse annullata, sono conservati come \"%1\" e \"%2\".")
        .arg(QDir::toNativeSeparators(copies.file), QDir::toNativeSeparators(copies.journal));
}

} // namespace velbo::rollback
