// The manual page written from the command table: every command has its section, and no
// text of a help becomes a typesetting request.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "cli/Handbuch.h"
#include "cli/Kommandozeile_internal.h"

namespace gem::cli {
namespace {

std::string Seite() {
    std::ostringstream aus;
    HandbuchSchreiben(aus);
    return aus.str();
}

std::string Maskiert(std::string text) {
    for (std::size_t i = 0; (i = text.find('-', i)) != std::string::npos; i += 2)
        text.insert(i, "\\");
    return text;
}

TEST(Handbuch, JederBefehlHatSeinenAbschnitt) {
    const std::string seite = Seite();
    for (const Befehl& b : Befehle())
        EXPECT_THAT(seite, ::testing::HasSubstr(".SS \"" + Maskiert(b.Aufruf) + "\"\n")) << b.Name;
    EXPECT_THAT(seite, ::testing::HasSubstr("\\-\\-version"));
}

TEST(Handbuch, KeineZeileDerHilfeWirdZurAnweisung) {
    // A help line starting with "." or "'" would be read as a request and vanish.
    const std::set<std::string> anweisungen = {"TH", "nh", "SH", "SS", "PP", "nf",  "fi",
                                               "TP", "B",  "I",  "BR", "br", "\\\""};
    std::istringstream ein(Seite());
    for (std::string zeile; std::getline(ein, zeile);) {
        if (zeile.empty() || (zeile[0] != '.' && zeile[0] != '\'')) continue;
        const std::string name = zeile.substr(1, zeile.find(' ') - 1);
        EXPECT_TRUE(anweisungen.count(name)) << zeile;
    }
}

}  // namespace
}  // namespace gem::cli
