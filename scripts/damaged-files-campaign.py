#!/usr/bin/env python3
"""Damaged-file campaign: velbo-calc on thousands of damaged data files.

Builds a sound data file of three sites (beams with loads on spans of every
kind, cantilevers, fixed ends, partial factors, support moments, and typed
reinforcement in every beam: materials, preferred diameters, continuous top
bars, bottom bars and stirrups of spans and cantilevers, top bars of
supports, some fields left to the proposal), records
what velbo-calc prints for every site and beam of it, then damages copies of
it one way each and runs velbo-calc on every copy:

  bit          one bit flipped anywhere in the file
  bit-index    one bit flipped where an index page has its cells or header
  bit-schema   one bit flipped in the schema (the CREATE statements)
  bit-table    one bit flipped where a table page has its cells or header
  bytes        a run of 1 to 16 bytes overwritten
  journal-*    a write cut short (the file half-written, its journal beside
               it), the journal left sound or damaged: a bit flipped
               anywhere or in its header, cut short, its records moved

Each run must either print what the sound file gives or be refused (exit 2,
nothing on standard output, the file named on standard error), and must
leave every file as it was.  A run that exits 0 with other results is a
fault, unless the damage is a value changed on a page of a table's records,
which the file format cannot tell (it keeps no checksums): such a run is
counted apart when velbo-calc gives exactly what it gives on a sound file
holding the same records (the damaged file with its indexes rebuilt, passing
SQLite's integrity check), and its damage lies on such a page.

    scripts/damaged-files-campaign.py [--variants 5000] [--jobs 2] [--seed 1]
                                      [--calc build/velbo-calc] [--app build/velbo]
                                      [--keep DIR]

The file has the schema of the program itself: the program (--app) is
started once, offscreen, on an empty data folder of its own, and ended once
it has created its data file there; the campaign's file is written with the
tables that file has.

Exits 1 when any run is a fault (kept in --keep DIR when given).  Not run by
CI: 5,000 variants take about half an hour on two cores.
"""

import argparse
import collections
import concurrent.futures
import ctypes
import ctypes.util
import os
import random
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA_TABLES = ('Cantiere', 'Velbo', 'Campate', 'Appoggio', 'Carichi')

KINDS = [  # (kind, weight)
    ('bit', 20), ('bit-index', 15), ('bit-schema', 10), ('bit-table', 15), ('bytes', 5),
    ('journal-sound', 5), ('journal-bit', 12), ('journal-header', 6), ('journal-truncated', 8),
    ('journal-moved', 4),
]

# Writes cut short: each is run in a transaction that never ends, after the
# pages it changed have reached the file.
CUT_WRITES = [
    'UPDATE Carichi SET Valore = Valore * 2 WHERE ID_Velbo = 4;'
    ' UPDATE Velbo SET "SbalzoSx-Carico" = 50, GammaQ = 1.2 WHERE ID = 4;',
    'DELETE FROM Carichi WHERE ID_Velbo = 2 AND CampataN = 3;'
    ' DELETE FROM Campate WHERE ID_Velbo = 2 AND CampataN = 3;'
    ' UPDATE Campate SET CampataN = CampataN - 1 WHERE ID_Velbo = 2 AND CampataN > 3;'
    ' DELETE FROM Appoggio WHERE ID_Velbo = 2 AND NumAppoggio = 9;',
    'INSERT INTO Carichi (ID_Cantiere, ID_Velbo, CampataN, Tipo, Categoria, Valore, A, B, ID_Campata)'
    ' SELECT ID_Cantiere, ID_Velbo, CampataN, Tipo, Categoria, Valore * 3, A, B, ID_Campata'
    ' FROM Carichi WHERE ID_Velbo IN (1, 5);',
    'UPDATE Campate SET Luce = Luce + 0.5; UPDATE Appoggio SET Momento = Momento + 1;',
]


# ---------------------------------------------------------------- the sound file

def program_schema(app, folder):
    """The CREATE statements of the data file that the program `app` makes
    in an empty data folder: started offscreen on `folder`, ended once its
    file holds every table and no write is under way."""
    env = dict(os.environ, XDG_DATA_HOME=folder, XDG_CONFIG_HOME=folder, QT_QPA_PLATFORM='offscreen')
    env.pop('DISPLAY', None)
    env.pop('WAYLAND_DISPLAY', None)
    data = os.path.join(folder, 'Velbo', 'Dati.db')
    program = subprocess.Popen([app], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    statements = None
    try:
        deadline = time.monotonic() + 60
        while statements is None and time.monotonic() < deadline and program.poll() is None:
            time.sleep(0.2)
            if not os.path.exists(data) or os.path.exists(data + '-journal'):
                continue
            try:
                db = sqlite3.connect('file:%s?mode=ro' % data, uri=True)
                rows = db.execute("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL"
                                  " AND name NOT LIKE 'sqlite_%' ORDER BY type DESC, rowid").fetchall()
                db.close()
            except sqlite3.DatabaseError:
                continue
            if set(DATA_TABLES) <= {name for kind, name, _ in rows if kind == 'table'}:
                statements = [sql for _, _, sql in rows]
    finally:
        program.terminate()
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()
    if statements is None:
        sys.exit('%s made no data file in %s' % (app, folder))
    return statements


def maybe(rng, value):
    """A typed value, or now and then none (the design proposes it)."""
    return None if rng.random() < 0.25 else value


def typed_member(rng, length, prefix=''):
    """A member's typed bars and stirrups, every length within the member."""
    zone = lambda: round(rng.uniform(0, length / 3), 2)
    return {prefix + 'Inf-N': maybe(rng, rng.randint(2, 5)), prefix + 'Inf-Diam': maybe(rng, rng.choice((14, 16, 18))),
            prefix + 'Staffe-Diam': maybe(rng, rng.choice((8, 10))),
            prefix + 'Staffe-Bracci': maybe(rng, rng.choice((2, 2, 4))),
            prefix + 'Staffe-PassoEstr': maybe(rng, rng.choice((7.5, 10))),
            prefix + 'Staffe-PassoCentr': maybe(rng, rng.choice((15, 20, 25))),
            prefix + 'Staffe-LungSx': maybe(rng, zone()), prefix + 'Staffe-LungDx': maybe(rng, zone())}


def make_sound(path, rng, statements):
    """Writes the sound data file: the program's schema, three sites."""
    db = sqlite3.connect(path, isolation_level=None)
    db.execute('BEGIN')
    for sql in statements:
        db.execute(sql)
    sites = [(1, 'Cantiere Nord'), (2, 'Cantiere Sud'), (3, 'Cantiere Est')]
    db.executemany('INSERT INTO Cantiere (ID, Descrizione) VALUES (?, ?)', sites)
    # (key, site, spans, left end, right end): pinned, fixed or a cantilever.
    beams = [(1, 1, 5, 'fixed', 'cantilever'), (2, 1, 9, 'cantilever', 'fixed'), (3, 1, 3, 'fixed', 'fixed'),
             (4, 2, 12, 'cantilever', 'cantilever'), (5, 2, 4, 'pinned', 'pinned'), (6, 3, 6, 'fixed', 'pinned')]
    span_key = 0
    for key, site, spans, left, right in beams:
        fields = {'ID': key, 'ID_Cantiere': site, 'Descrizione': 'Trave %d' % key, 'ModElast': 30000,
                  'SistemaMis': 2, 'VincoloSx': int(left == 'fixed'), 'VincoloDx': int(right == 'fixed')}
        if key == 4:
            fields.update(GammaG1=1.3, GammaG1Fav=1.0, GammaG2=1.5, GammaG2Fav=0.8, GammaQ=1.5, GammaQFav=0)
        # The beam's own reinforcement: materials, preferred diameters and
        # its continuous top bars.
        fields.update({'Calcestruzzo': maybe(rng, rng.choice(('C25/30', 'C28/35', 'C30/37'))),
                       'Copriferro': maybe(rng, rng.choice((3, 3.5, 4))), 'DiamInf': maybe(rng, 16),
                       'DiamSup': maybe(rng, rng.choice((16, 20))), 'DiamSupCont': maybe(rng, 12),
                       'DiamStaffe': maybe(rng, 8), 'BracciStaffe': maybe(rng, 2),
                       'SupCont-N': maybe(rng, rng.choice((2, 3))), 'SupCont-Diam': maybe(rng, rng.choice((12, 14)))})
        # The members on each side of every support, to keep its bars within them.
        members = []
        for side, end in (('Sx', left), ('Dx', right)):
            if end == 'cantilever':
                prefix = 'Sbalzo' + side
                length = round(rng.uniform(0.8, 2.2), 2)
                fields.update({prefix: length, prefix + '-Larg-anima': 30,
                               prefix + '-Alt-totale': 50, prefix + '-Carico': round(rng.uniform(3, 9), 2),
                               prefix + '-CaricoG2': 1.5, prefix + '-CaricoQ': 2, prefix + '-Punta': 4,
                               prefix + '-PuntaQ': 3})
                fields.update(typed_member(rng, length, prefix + '-'))
            members.append(length if end == 'cantilever' else 0)
        insert(db, 'Velbo', fields)
        lengths = []
        for k in range(1, spans + 1):
            span_key += 1
            length = round(rng.uniform(3, 7.5), 2)
            lengths.append(length)
            insert(db, 'Campate', {'ID': span_key, 'ID_Cantiere': site, 'ID_Velbo': key, 'CampataN': k,
                                   'Luce': length, 'Larg-anima': 30, 'Alt-totale': rng.choice((50, 60, 70)),
                                   'Sporg-ala': rng.choice((0, 20)), 'Spess-ala': 10,
                                   'Carico': round(rng.uniform(5, 20), 2), 'CaricoG2': 2, 'CaricoQ': 4,
                                   **typed_member(rng, length)})
            for _ in range(rng.randint(5, 25)):
                a = round(rng.uniform(0, length * 0.7), 3)
                kind = rng.choice('PD')
                insert(db, 'Carichi', {'ID_Cantiere': site, 'ID_Velbo': key, 'CampataN': k, 'Tipo': kind,
                                       'Categoria': rng.choice(('G1', 'G2', 'Q')),
                                       'Valore': round(rng.uniform(1, 40), 2), 'A': a,
                                       'B': round(rng.uniform(a, length), 3) if kind == 'D' else None,
                                       'ID_Campata': span_key})
        beside = [members[0]] + lengths + [members[1]]  # the member left of node n is beside[n - 1]
        for n in range(1, spans + 2):
            into = lambda length: maybe(rng, round(rng.uniform(0, length / 3), 2) if length else 0)
            insert(db, 'Appoggio', {'ID_Cantiere': site, 'ID_Velbo': key, 'NumAppoggio': n,
                                    'Momento': rng.choice((0, 0, 0, 2.5, -4)),
                                    'Sup-N': maybe(rng, rng.choice((0, 2, 3, 4))),
                                    'Sup-Diam': maybe(rng, rng.choice((16, 20))),
                                    'Sup-LungSx': into(beside[n - 1]), 'Sup-LungDx': into(beside[n])})
    db.execute('COMMIT')
    db.close()
    return [s for s, _ in sites], [b[0] for b in beams]


def insert(db, table, fields):
    names = ', '.join('"%s"' % f for f in fields)
    marks = ', '.join('?' for _ in fields)
    db.execute('INSERT INTO "%s" (%s) VALUES (%s)' % (table, names, marks), list(fields.values()))


class PageMap:
    """What each page of the sound file is, and where its bytes are used."""

    def __init__(self, path):
        db = sqlite3.connect('file:%s?mode=ro' % path, uri=True)
        self.size = db.execute('PRAGMA page_size').fetchone()[0]
        self.pages = {p: (name, kind) for name, p, kind in db.execute('SELECT name, pageno, pagetype FROM dbstat')}
        db.close()
        with open(path, 'rb') as f:
            self.bytes = f.read()

    def used_ranges(self, page):
        """The header, the cell pointers and the cells of a b-tree page."""
        start = (page - 1) * self.size
        header = start + (100 if page == 1 else 0)
        kind = self.bytes[header]
        cells = struct.unpack('>H', self.bytes[header + 3:header + 5])[0]
        content = struct.unpack('>H', self.bytes[header + 5:header + 7])[0] or 65536
        head = 12 if kind in (2, 5) else 8
        return [(header, header + head + 2 * cells), (start + max(content, header - start), start + self.size)]

    def pages_of(self, test):
        return sorted(p for p, (name, kind) in self.pages.items() if test(name, kind))

    def holds_records(self, offset):
        """True when the byte at `offset` lies on a page of one of our tables' records."""
        name, kind = self.pages.get(offset // self.size + 1, ('', ''))
        return name in DATA_TABLES and kind in ('leaf', 'overflow')


# ---------------------------------------------------------------- writes cut short

class Sqlite:
    """The few calls of SQLite's C API that Python's module lacks."""

    def __init__(self):
        self.lib = ctypes.CDLL(ctypes.util.find_library('sqlite3'))

    def cut_short(self, sound, folder, sql):
        """The file and journal that a crash leaves in the middle of `sql`."""
        scratch = os.path.join(folder, 'scratch.db')
        shutil.copyfile(sound, scratch)
        db = ctypes.c_void_p()
        self.lib.sqlite3_open_v2(scratch.encode(), ctypes.byref(db), 0x2, None)
        ok = (self.lib.sqlite3_exec(db, ('BEGIN; ' + sql).encode(), None, None, None) == 0 and
              self.lib.sqlite3_db_cacheflush(db) == 0)
        with open(scratch, 'rb') as f:
            data = f.read()
        with open(scratch + '-journal', 'rb') as f:
            journal = f.read()
        self.lib.sqlite3_exec(db, b'ROLLBACK', None, None, None)
        self.lib.sqlite3_close(db)
        os.remove(scratch)
        if not ok:
            raise RuntimeError('the write to cut short failed: ' + sql)
        return data, journal


def journal_records(journal):
    """(offset, page) of every record the first segment of a sound journal counts."""
    count, sector, page_size = struct.unpack('>I', journal[8:12])[0], *struct.unpack('>II', journal[20:28])
    return [(sector + r * (page_size + 8), struct.unpack('>I', journal[sector + r * (page_size + 8):][:4])[0])
            for r in range(count)], page_size


# ---------------------------------------------------------------- variants

def make_variant(kind, rng, sound_bytes, pages, cut):
    """The files of one variant: {name: bytes}, and where a value on a page of
    records was changed (the sound file with that one change), if it was."""
    if kind.startswith('journal'):
        data, original = cut[rng.randrange(len(cut))]
        journal = bytearray(original)
        changed = None
        if kind == 'journal-bit' or kind == 'journal-header':
            at = rng.randrange(28) if kind == 'journal-header' else rng.randrange(len(journal))
            bit = 1 << rng.randrange(8)
            journal[at] ^= bit
            # Inside the image of a page the journal puts back: rolled back,
            # the file is the sound file with that page so changed.
            records, page_size = journal_records(original)
            for offset, page in records:
                offset_in_file = (page - 1) * page_size + (at - offset - 4)
                if offset + 4 <= at < offset + 4 + page_size and pages.holds_records(offset_in_file):
                    changed = offset_in_file, bit
        elif kind == 'journal-truncated':
            del journal[rng.randrange(len(journal)):]
        elif kind == 'journal-moved':
            at = rng.randrange(28, len(journal))
            if rng.random() < 0.5:
                journal[at:at] = bytes(rng.randrange(1, 9))
            else:
                del journal[at:at + rng.randrange(1, 9)]
        return {'Dati.db': data, 'Dati.db-journal': bytes(journal)}, changed

    data = bytearray(sound_bytes)
    if kind == 'bytes':
        at = rng.randrange(len(data))
        run = rng.randrange(1, 17)
        data[at:at + run] = bytes(rng.randrange(256) for _ in range(run))
        inside = all(pages.holds_records(o) for o in range(at, min(at + run, len(data))))
        return {'Dati.db': bytes(data[:len(sound_bytes)])}, ('run', at, run) if inside else None
    if kind == 'bit':
        at = rng.randrange(len(data))
    else:
        if kind == 'bit-schema':
            chosen = pages.pages_of(lambda name, k: name == 'sqlite_schema' or name == 'sqlite_master')
        elif kind == 'bit-index':
            chosen = pages.pages_of(lambda name, k: name not in DATA_TABLES and not name.startswith('sqlite_'))
        else:
            chosen = pages.pages_of(lambda name, k: name in DATA_TABLES and k != 'overflow')
        ranges = [r for p in chosen for r in pages.used_ranges(p)]
        total = sum(b - a for a, b in ranges)
        pick = rng.randrange(total)
        for a, b in ranges:
            if pick < b - a:
                at = a + pick
                break
            pick -= b - a
    bit = 1 << rng.randrange(8)
    data[at] ^= bit
    return {'Dati.db': bytes(data)}, (at, bit) if pages.holds_records(at) else None


# ---------------------------------------------------------------- runs

def run_calc(calc, args):
    env = dict(os.environ, LC_ALL='C.UTF-8', LANG='C.UTF-8')
    env.pop('DISPLAY', None)
    env.pop('WAYLAND_DISPLAY', None)
    try:
        p = subprocess.run([calc] + args, capture_output=True, env=env, timeout=120)
        return p.returncode, p.stdout, p.stderr
    except subprocess.TimeoutExpired:
        return 'timeout', b'', b''


def integrity_fails(folder, data):
    """True when SQLite's full integrity check finds something wrong in the
    file: an index that disagrees with its table, mostly."""
    path = os.path.join(folder, 'controllo.db')
    with open(path, 'wb') as f:
        f.write(data)
    try:
        db = sqlite3.connect('file:%s?immutable=1' % path, uri=True)
        fails = db.execute('PRAGMA integrity_check').fetchall() != [('ok',)]
        db.close()
    except sqlite3.DatabaseError:
        fails = True
    os.remove(path)
    return fails


def rebuilt(folder, data):
    """The file `data` with its indexes rebuilt from its tables; None when
    that is not sound to SQLite's integrity check."""
    path = os.path.join(folder, 'ricostruito.db')
    with open(path, 'wb') as f:
        f.write(data)
    try:
        db = sqlite3.connect(path, isolation_level=None)
        db.execute('REINDEX')
        ok = db.execute('PRAGMA integrity_check').fetchall() == [('ok',)]
        db.close()
    except sqlite3.DatabaseError:
        ok = False
    for extra in ('-journal', '-wal', '-shm'):
        if os.path.exists(path + extra):
            os.remove(path + extra)
    return path if ok else None


def check_variant(number, kind, files, change, commands, sound_runs, calc, sound_bytes, keep):
    """Runs every command on one variant; returns the outcome of each run."""
    outcomes = []
    with tempfile.TemporaryDirectory(prefix='velbo-campagna-') as folder:
        for name, content in files.items():
            with open(os.path.join(folder, name), 'wb') as f:
                f.write(content)
        data = os.path.join(folder, 'Dati.db')
        for command in commands:
            args = command + ['--db', data]
            code, out, err = run_calc(calc, args)
            sound = sound_runs[tuple(command)]
            if code == 0 and out == sound[1]:
                outcome = 'same'
                # A write cut short, undone in a private copy, is said.
                if kind == 'journal-sound' and 'modifica interrotta'.encode() not in err:
                    outcome = 'fault: a write cut short read as undone without saying so'
            elif code == 2 and not out and data.encode() in err:
                outcome = 'refused'
            elif code == 2:
                outcome = 'fault: refusal that does not name the file'
            elif code != 0:
                outcome = 'fault: exit %s' % code
            else:
                outcome = 'fault: other results'
                if change is not None:
                    with tempfile.TemporaryDirectory() as scratch:
                        if change[0] == 'run':
                            read = files['Dati.db']
                        else:
                            read = bytearray(sound_bytes)
                            read[change[0]] ^= change[1]
                            read = bytes(read)
                        same = rebuilt(scratch, read)
                        if same and run_calc(calc, command + ['--db', same])[:2] == (0, out):
                            outcome = 'value changed on a page of records'
                            if integrity_fails(scratch, read):
                                outcome += ', an index disagreeing'
            outcomes.append(outcome)
        present = sorted(os.listdir(folder))
        if present != sorted(files) or any(open(os.path.join(folder, n), 'rb').read() != c for n, c in files.items()):
            outcomes.append('fault: files changed')
        if keep and any(o.startswith('fault') for o in outcomes):
            target = os.path.join(keep, '%05d-%s' % (number, kind))
            os.makedirs(target, exist_ok=True)
            for name, content in files.items():
                with open(os.path.join(target, name), 'wb') as f:
                    f.write(content)
            with open(os.path.join(target, 'esiti.txt'), 'w') as f:
                for command, outcome in zip(commands, outcomes):
                    f.write('%s: %s\n' % (' '.join(command), outcome))
    return outcomes


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--variants', type=int, default=5000)
    parser.add_argument('--jobs', type=int, default=2)
    parser.add_argument('--seed', type=int, default=1)
    parser.add_argument('--calc', default=os.path.join(ROOT, 'build', 'velbo-calc'))
    parser.add_argument('--app', default=os.path.join(ROOT, 'build', 'velbo'),
                        help='the program whose data file gives the schema')
    parser.add_argument('--keep', help='folder where the variants of a fault are kept')
    options = parser.parse_args()

    rng = random.Random(options.seed)
    work = tempfile.mkdtemp(prefix='velbo-campagna-')
    try:
        sound = os.path.join(work, 'Dati.db')
        home = os.path.join(work, 'programma')
        os.mkdir(home)
        sites, beams = make_sound(sound, rng, program_schema(options.app, home))
        shutil.rmtree(home, ignore_errors=True)
        with open(sound, 'rb') as f:
            sound_bytes = f.read()
        pages = PageMap(sound)
        commands = [['--json', '--site', str(s)] for s in sites] + [['--json', '--beam', str(b)] for b in beams]
        sound_runs = {}
        for command in commands:
            code, out, err = run_calc(options.calc, command + ['--db', sound])
            if code != 0 or not out:
                sys.exit('velbo-calc fails on the sound file: %s: %s' % (' '.join(command), err.decode()))
            sound_runs[tuple(command)] = (code, out, err)
        cut = [Sqlite().cut_short(sound, work, sql) for sql in CUT_WRITES]
        for data, _ in cut:
            if data == sound_bytes:
                sys.exit('a write cut short left the file as it was')

        print('sound file: %d bytes, %d pages; %d sites, %d beams, %d loads' % (
            len(sound_bytes), len(sound_bytes) // pages.size, len(sites), len(beams),
            sqlite3.connect(sound).execute('SELECT count(*) FROM Carichi').fetchone()[0]), flush=True)

        names, weights = zip(*KINDS)
        variants = []
        for number in range(options.variants):
            kind = rng.choices(names, weights)[0]
            files, change = make_variant(kind, rng, sound_bytes, pages, cut)
            # Each variant: every site, and one beam alone in turn.
            chosen = commands[:len(sites)] + [commands[len(sites) + number % len(beams)]]
            variants.append((number, kind, files, change, chosen))

        tally = collections.defaultdict(collections.Counter)
        faults = []
        with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
            futures = {pool.submit(check_variant, n, k, f, c, cmds, sound_runs, options.calc, sound_bytes,
                                   options.keep): (n, k, cmds) for n, k, f, c, cmds in variants}
            for done, future in enumerate(concurrent.futures.as_completed(futures), 1):
                number, kind, cmds = futures[future]
                outcomes = future.result()
                for outcome in outcomes:
                    tally[kind][outcome] += 1
                tally[kind]['variants'] += 1
                for command, outcome in zip(cmds + [['(files)']], outcomes):
                    if outcome.startswith('fault'):
                        faults.append('variant %d (%s) %s: %s' % (number, kind, ' '.join(command), outcome))
                if done % 500 == 0:
                    print('%d variants run' % done, flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    value = 'value changed on a page of records'
    disagreeing = value + ', an index disagreeing'
    for t in list(tally.values()):
        t[value] += t[disagreeing]
    print('\n%-18s %8s %6s %6s %8s %13s %6s' % ('kind', 'variants', 'runs', 'same', 'refused', 'value changed',
                                                'faults'))
    total = collections.Counter()
    for kind in [k for k, _ in KINDS] + ['all']:
        t = total if kind == 'all' else tally[kind]
        runs = sum(v for k, v in t.items() if k not in ('variants', 'fault: files changed', disagreeing))
        fault_count = sum(v for k, v in t.items() if k.startswith('fault'))
        print('%-18s %8d %6d %6d %8d %13d %6d' % (kind, t['variants'], runs, t['same'], t['refused'], t[value],
                                                  fault_count))
        if kind != 'all':
            total.update(t)
    print('\nexit 0 with results other than the sound file\'s: %d runs, of which %d a value changed on a page '
          'of records (the file format keeps no checksums; in %d of them an index no longer agrees with its '
          'table, which only SQLite\'s full integrity check tells) and %d faults; all faults: %d' % (
              total[value] + total['fault: other results'], total[value], total[disagreeing],
              total['fault: other results'], sum(v for k, v in total.items() if k.startswith('fault'))))
    for fault in faults[:50]:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
