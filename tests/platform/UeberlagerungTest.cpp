// The in-memory overlay: later reads see what was written through it, the files below never
// change, and listings merge both as the real listing orders them.
#include <gtest/gtest.h>

#include "common/TempVerzeichnis.h"
#include "platform/Dateisystem.h"
#include "platform/Ueberlagerung.h"

namespace gem::test {
namespace {

TEST(Ueberlagerung, AenderungenBleibenImSpeicher) {
    TempVerzeichnis verz;
    PosixDateisystem unten(verz.Pfad());
    unten.Ersetzen("T_b.gem", "b");
    unten.Ersetzen("T_c.gem", "c");
    unten.Ersetzen("log.buc", "eins\n");
    const auto stand = unten.Stand("T_b.gem");

    Ueberlagerung fs(unten);
    fs.Ersetzen("T_b.gem", "neu");
    fs.Ersetzen("t_A.gem", "a");
    fs.Anhaengen("log.buc")->Schreiben("zwei\n");
    EXPECT_TRUE(fs.Umbenennen("T_c.gem", "X_c.gem"));
    EXPECT_FALSE(fs.Umbenennen("T_c.gem", "X_d.gem"));  // gone in the overlay
    EXPECT_FALSE(fs.Umbenennen("T_b.gem", "X_c.gem"));  // target exists
    EXPECT_TRUE(fs.VerzeichnisAnlegen("Backup"));
    fs.Kopieren("T_b.gem", "Backup/T_b.gem");
    EXPECT_THROW(fs.Kopieren("fehlt.gem", "x.gem"), DateiFehler);
    EXPECT_TRUE(fs.Loeschen("log.buc"));
    EXPECT_FALSE(fs.Loeschen("log.buc"));

    EXPECT_EQ(fs.Lesen("T_b.gem"), "neu");
    EXPECT_EQ(fs.Stand("T_b.gem"), std::nullopt);  // changed: compare bytes, not marks
    EXPECT_FALSE(fs.Existiert("T_c.gem"));
    EXPECT_EQ(fs.Lesen("X_c.gem"), "c");
    EXPECT_TRUE(fs.IstVerzeichnis("Backup"));
    EXPECT_EQ(fs.Lesen("Backup/T_b.gem"), "neu");
    EXPECT_FALSE(fs.Existiert("log.buc"));
    EXPECT_EQ(fs.Auflisten("", "T_*.gem"), (std::vector<std::string>{"t_A.gem", "T_b.gem"}));
    EXPECT_EQ(fs.Auflisten("Backup", "*"), (std::vector<std::string>{"T_b.gem"}));

    // Below, nothing moved.
    EXPECT_EQ(unten.Lesen("T_b.gem"), "b");
    EXPECT_EQ(unten.Stand("T_b.gem"), stand);
    EXPECT_EQ(unten.Lesen("T_c.gem"), "c");
    EXPECT_EQ(unten.Lesen("log.buc"), "eins\n");
    EXPECT_FALSE(unten.Existiert("Backup"));
    EXPECT_EQ(unten.Auflisten("", "*"),
              (std::vector<std::string>{"log.buc", "T_b.gem", "T_c.gem"}));
}

TEST(Ueberlagerung, AnhaengenSetztDenInhaltVonUntenFort) {
    TempVerzeichnis verz;
    PosixDateisystem unten(verz.Pfad());
    unten.Ersetzen("log.buc", "eins\n");
    Ueberlagerung fs(unten);
    auto datei = fs.Anhaengen("log.buc");
    datei->Schreiben("zwei\n");
    fs.Ersetzen("andere.gem", "x");  // a later entry must not move the appended text
    datei->Schreiben("drei\n");
    EXPECT_EQ(fs.Lesen("log.buc"), "eins\nzwei\ndrei\n");
    EXPECT_EQ(unten.Lesen("log.buc"), "eins\n");
}

}  // namespace
}  // namespace gem::test
