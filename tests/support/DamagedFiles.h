// Data files damaged on purpose, each from a sound file the store wrote and
// in one precise way: the pages of an index overwritten, an index page that
// disagrees with its table, one bit of an index flipped, a write cut short
// (the file and its journal as a crash leaves them), a journal whose pages
// are damaged.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace velbo::test {

QByteArray fileBytes(const QString &path);
void writeBytes(const QString &path, const QByteArray &bytes);

// Every file in `folder` (not below it) with its bytes.
QMap<QString, QByteArray> folderBytes(const QString &folder);

// The pages of the table or index `name`, leaves only when `leaves` is set,
// in the order SQLite lists them (numbered from 1, as SQLite does).
QList<int> pagesOf(const QString &file, const QString &name, bool leaves = false);

// Overwrites page `page` of `file` with `bytes` (one page of them).
void overwritePage(const QString &file, int page, const QByteArray &bytes);
QByteArray readPage(const QString &file, int page);

// Flips one bit in the leaf pages of `index` such that every page stays
// sound to SQLite's quick check and the index lists other records of
// `table` under `where` (an SQL condition) than the table holds: the first
// such bit of the first field of an entry, tried from the last entry back.  Returns
// false, the file as it was, when no bit does.
bool flipIndexBit(const QString &file, const QString &index, const QString &table, const QString &where);

// SQLite's quick check of the file as it is: true when it finds nothing.
bool passesQuickCheck(const QString &file);

// Writes into `file` and its journal ("file-journal") what a crash in the
// middle of a write transaction leaves: `sound` as it was, with `sql` run on
// it in a transaction that never ended and whose pages have partly reached
// the file.  Returns false when SQLite would not take the journal for one to
// roll back.
bool interruptWrite(const QString &sound, const QString &file, const QString &sql);

// Damages the first page image of file's journal where the journal's
// checksum does not look (the page's own header), so that rolling it back
// writes a page SQLite cannot read.
void damageJournal(const QString &file);

} // namespace velbo::test
