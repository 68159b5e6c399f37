// The record commands of the sites and beams lists: new, save and delete.
//
// Deleting a site or a beam also deletes everything that carries its key,
// since the data file ties nothing together by itself.  A deletion stores
// all of it or none of it: when a step fails the whole deletion is undone
// and the record sets are read again.
#pragma once

#include <QtGlobal>

namespace velbo {

class Database;
class RecordSet;

namespace siterecords {

// AddNew and Update at once, then the new record becomes current.
void newSite(RecordSet &sites);
// A new beam of the site, made current.
void newBeam(RecordSet &beams, qint64 siteId);
// Leaves the current record and comes back, which stores what was typed.
void saveCurrent(RecordSet &set);

// Delete and MoveNext until EOF.
void deleteAll(RecordSet &set);

// The current site of `sites` with its beams, spans and supports; the other
// sets are re-opened on the site's records to delete them.  False when
// nothing was deleted.
bool deleteSite(Database &db, RecordSet &sites, RecordSet &beams, RecordSet &spans,
                RecordSet &supports);
// The current beam of `beams` with its spans and supports; the beam set then
// moves to the next record.
bool deleteBeam(Database &db, RecordSet &beams, RecordSet &spans, RecordSet &supports);

// Every record of the four tables, through `scratch`.
bool deleteEverything(Database &db, RecordSet &scratch);

} // namespace siterecords
} // namespace velbo
