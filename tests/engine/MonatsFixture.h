// Engine tests that book whole months: clock steps, bookings that must succeed, direct
// edits of a data file, and a picture of every data file to compare before and after an
// operation that must change nothing.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"

namespace gem::test {

class MonatsFixture : public EngineFixture {
  protected:
    void Tag(int jahr, int monat, int tag) { Zeit.Setzen(DatumZeit::Datum(jahr, monat, tag)); }

    void Einzahlen(const std::string& name, long double euro) {
        std::string meldung;
        G().Einzahlung(name, G().GetBuchungsmonat(), Euro(euro), Zeit.Heute(), meldung);
        ASSERT_EQ(meldung, "");
    }
    void Rechnen(const std::string& name, long double euro) {
        std::string meldung;
        G().Rechnung(name, G().GetBuchungsmonat(), Euro(euro), Zeit.Heute(), meldung);
        ASSERT_EQ(meldung, "");
    }
    void Setzen(const std::string& datei, const std::string& section, const std::string& key,
                double wert) {
        TRollMemIniFile ini(Posix, datei);
        ini.WriteFloat(section, key, wert);
        ini.Freigeben();
    }

    // Every data file with its bytes; journals and batch files aside.
    std::map<std::string, std::string> Datenstand() const {
        std::map<std::string, std::string> stand;
        for (const std::string& name : Posix.Auflisten("", "*")) {
            if (PasstZuMuster(name, "*.buc") || PasstZuMuster(name, "*.BAT")) continue;
            stand[name] = Posix.Lesen(name).value_or("");
        }
        return stand;
    }

    // The lines of one section of an INI file, heading included.
    std::vector<std::string> Abschnitt(const std::string& datei, const std::string& section) {
        std::vector<std::string> aus;
        bool drin = false;
        for (const std::string& z : Zeilen(datei)) {
            if (!z.empty() && z.front() == '[') drin = z == "[" + section + "]";
            if (drin) aus.push_back(z);
        }
        return aus;
    }
};

}  // namespace gem::test
