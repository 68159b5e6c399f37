// A stored beam of 160 spans opened in the beam editor, for the editor and
// calculation benchmarks.
//
// The data file lives in a temporary folder that stands in for the data
// folder while the object lives; it is an ordinary file on disk, so every
// committed transaction pays its fsync as it would for the user.  The beam
// is stored as a user leaves it: spans of 4 to 7 m, some of them T-sections,
// loads on every span and a moment on every fifth support.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace velbo {

class BeamEditor;
class Workspace;

namespace bench {

class StoredBeam
{
public:
    static constexpr int Spans = 160;

    // Seeds the file, starts the program's workspace on it and creates the
    // editor (not yet opened on the beam).
    StoredBeam();
    ~StoredBeam();

    // Opens the beam in the editor as the main window's open command does,
    // and lets the window lay itself out and paint.
    void open();

    Workspace &workspace() { return *m_workspace; }
    BeamEditor &editor() { return *m_editor; }

    // Counts of the beam's records in the file.
    int storedSpans() const;
    int storedSupports() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Workspace> m_workspace;
    BeamEditor *m_editor = nullptr;
};

} // namespace bench
} // namespace velbo
