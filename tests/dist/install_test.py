#!/usr/bin/env python3
"""The installed program: `cmake --install` into a temporary prefix puts every
file where a Linux desktop looks for it, the validators accept the desktop
entry and the AppStream metadata, the installed programs run from the prefix,
and `cpack -G DEB` makes a package with the files and dependencies it needs.

Usage: install_test.py BUILD_DIR VERSION
"""
import os
import subprocess
import sys
import tempfile
import unittest

BUILD = os.path.abspath(sys.argv[1])
VERSION = sys.argv[2]
APP_ID = "eu.velbo.Velbo"
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# velbo-calc's report program, which it starts for --html and --pdf.
REPORT_PROGRAM = "libexec/velbo/velbo-calc-report"


def run(*args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


class Install(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.prefix = os.path.join(cls.tmp.name, "prefix")
        result = run("cmake", "--install", BUILD, "--prefix", cls.prefix)
        assert result.returncode == 0, result.stderr

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def path(self, relative):
        return os.path.join(self.prefix, relative)

    def test_every_file_is_in_place(self):
        files = ["bin/velbo", "bin/velbo-calc",
                 f"share/applications/{APP_ID}.desktop",
                 f"share/metainfo/{APP_ID}.metainfo.xml",
                 f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
                 "share/man/man1/velbo-calc.1"]
        files += [f"share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png" for s in (48, 128, 256)]
        files.append(REPORT_PROGRAM)
        for f in files:
            self.assertTrue(os.path.isfile(self.path(f)), f)
        for f in ("bin/velbo", "bin/velbo-calc", REPORT_PROGRAM):
            self.assertTrue(os.access(self.path(f), os.X_OK), f)
        # Each PNG is the size its folder says.
        for s in (48, 128, 256):
            with open(self.path(f"share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png"), "rb") as png:
                header = png.read(24)
            self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(int.from_bytes(header[16:20], "big"), s)
            self.assertEqual(int.from_bytes(header[20:24], "big"), s)

    def test_validators_accept_the_desktop_entry_and_the_metadata(self):
        desktop = run("desktop-file-validate", self.path(f"share/applications/{APP_ID}.desktop"))
        self.assertEqual(desktop.returncode, 0, desktop.stdout + desktop.stderr)
        self.assertEqual(desktop.stdout.strip(), "")
        meta = run("appstreamcli", "validate", "--no-net", self.path(f"share/metainfo/{APP_ID}.metainfo.xml"))
        self.assertEqual(meta.returncode, 0, meta.stdout + meta.stderr)
        with open(self.path(f"share/metainfo/{APP_ID}.metainfo.xml"), encoding="utf-8") as f:
            self.assertIn(f'version="{VERSION}"', f.read())

    def test_the_manual_page_renders(self):
        man = run("man", "-l", "-P", "cat", self.path("share/man/man1/velbo-calc.1"),
                  env=dict(os.environ, MANWIDTH="80"))
        if man.returncode == 127 or "not found" in man.stderr:
            self.skipTest("man is not installed")
        self.assertEqual(man.returncode, 0, man.stderr)
        self.assertIn("velbo-calc", man.stdout)
        self.assertIn(VERSION, man.stdout)

    def test_the_installed_programs_run_from_the_prefix(self):
        calc = run(self.path("bin/velbo-calc"), "--help")
        self.assertEqual(calc.returncode, 0, calc.stderr)
        self.assertIn("velbo-calc", calc.stdout)
        for program in ("bin/velbo-calc", "bin/velbo"):
            version = run(self.path(program), "--version",
                          env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
            self.assertEqual(version.returncode, 0, version.stderr)
            self.assertIn(VERSION, version.stdout)
        # velbo-calc, run from the prefix, writes its report through the
        # installed report program, and loads nothing of Qt GUI for its
        # listing.
        beam = os.path.join(SOURCE, "tests", "cli", "data", "three_spans.json")
        pdf = os.path.join(self.tmp.name, "rapporto.pdf")
        env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8")
        env.pop("QT_QPA_PLATFORM", None)
        report = run(self.path("bin/velbo-calc"), "--pdf", pdf, beam, env=env)
        self.assertEqual(report.returncode, 0, report.stderr)
        self.assertEqual(report.stdout, run(self.path("bin/velbo-calc"), beam, env=env).stdout)
        text = run("pdftotext", "-layout", pdf, "-")
        self.assertEqual(text.returncode, 0, text.stderr)
        self.assertIn("Trave di prova", text.stdout)
        self.assertIn("Pagina 1 di", text.stdout)
        loaded = run(self.path("bin/velbo-calc"), env=dict(os.environ, LD_TRACE_LOADED_OBJECTS="1")).stdout
        self.assertIn("libQt6Core", loaded)
        self.assertNotIn("libQt6Gui", loaded)
        # The program starts on its main window and creates its data file;
        # it runs until it is stopped.
        data = os.path.join(self.tmp.name, "data")
        started = run("timeout", "4", self.path("bin/velbo"),
                      env=dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_DATA_HOME=data))
        self.assertEqual(started.returncode, 124, started.stderr)
        self.assertTrue(os.path.isfile(os.path.join(data, "Velbo", "Dati.db")))


class Package(unittest.TestCase):
    def test_the_package_holds_the_files_and_names_its_dependencies(self):
        with tempfile.TemporaryDirectory() as out:
            made = run("cpack", "-G", "DEB", "-B", out, cwd=BUILD)
            self.assertEqual(made.returncode, 0, made.stdout + made.stderr)
            debs = [f for f in os.listdir(out) if f.endswith(".deb")]
            self.assertEqual(len(debs), 1, os.listdir(out))
            deb = os.path.join(out, debs[0])
            self.assertTrue(debs[0].startswith(f"velbo_{VERSION}_"), debs[0])
            listing = run("dpkg-deb", "-c", deb).stdout
            for f in ("./usr/bin/velbo", "./usr/bin/velbo-calc", "./usr/" + REPORT_PROGRAM,
                      f"./usr/share/applications/{APP_ID}.desktop",
                      f"./usr/share/metainfo/{APP_ID}.metainfo.xml",
                      f"./usr/share/icons/hicolor/48x48/apps/{APP_ID}.png",
                      "./usr/share/man/man1/velbo-calc.1"):
                self.assertIn(f, listing)
            depends = run("dpkg-deb", "-f", deb, "Depends").stdout
            for package in ("libqt6widgets6", "libqt6printsupport6", "libsqlite3-0",
                            "qt6-qpa-plugins", "fonts-liberation2", "fonts-dejavu-core"):
                self.assertIn(package, depends)
            self.assertEqual(run("dpkg-deb", "-f", deb, "Version").stdout.strip(), VERSION)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
