// Fixture of the pact-file tests: a fresh working directory, the real file system behind
// the fault seam, and helpers to lay down hand-edited files and compare files byte for byte
// with the expected files in tests/data/files.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/TempVerzeichnis.h"
#include "foundations/Geld.h"
#include "foundations/RollMemIniFile.h"
#include "platform/Codec.h"
#include "common/FehlerDateisystem.h"
#include "platform/Dateisystem.h"

namespace gem::test {

class DateiTest : public ::testing::Test {
  protected:
    DateiTest() : Posix(Verz.Pfad()), Fs(Posix) {}

    static Geld Euro(long double euro) { return GeldAusEuro(euro); }

    // Lays down a file as a user's editor would leave it: UTF-8 lines written as
    // Windows-1252 with CR LF.
    void Ablegen(const std::string& name, const std::vector<std::string>& zeilen) {
        std::string bytes;
        for (const auto& z : zeilen) bytes += Utf8ZuAnsi(z) + "\r\n";
        Posix.Ersetzen(name, bytes);
    }

    // The file's bytes; "<fehlt>" when it does not exist.
    std::string Roh(const std::string& name) const {
        auto b = Posix.Lesen(name);
        return b ? *b : "<fehlt>";
    }

    static std::string Erwartet(const std::string& name) {
        std::ifstream in(std::string(GEM_TESTDATA) + "/files/" + name, std::ios::binary);
        EXPECT_TRUE(in.good()) << "erwartete Datei fehlt: " << name;
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The document in its written form, to compare states of memory.
    static std::vector<std::string> Inhalt(const TRollMemIniFile& d) {
        std::vector<std::string> z;
        d.GetStrings(z);
        return z;
    }

    TempVerzeichnis Verz;
    PosixDateisystem Posix;
    FehlerDateisystem Fs;
};

}  // namespace gem::test
