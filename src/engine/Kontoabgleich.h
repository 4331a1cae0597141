// The proposals for a bank statement as the window and the command line show them: the
// statement, the partners as the books stand now and one row per payment (see
// bank/Abgleich.h for the rules). Only reads: the partner files and the references of
// earlier imports ("A_Bankimport.gem"), each once.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "bank/Abgleich.h"
#include "bank/Bankauszug.h"
#include "engine/Gemeinhort.h"
#include "platform/Dateisystem.h"

namespace gem {

struct Kontoabgleich {
    TBankauszug Auszug;
    std::string Monat;  // the open booking month
    AbgleichRahmen Rahmen;
    std::vector<AbgleichTeilhaber> Teilhaber;  // by name, as the partner files list
    std::vector<Abgleichzeile> Zeilen;         // one per payment, in the statement's order
    // Position of each partner in Teilhaber by name: every row of a long statement asks.
    std::unordered_map<std::string, std::size_t> Index;

    int Anzahl(Abgleichstand stand) const;
    // The partner by name; nullptr for none.
    const AbgleichTeilhaber* TeilhaberVon(const std::string& name) const;
    // What the booking of the row as it is proposed would mean, for a table's last column.
    std::string Erklaerung(const Abgleichzeile& zeile) const;
};

// Throws DateiFehler when no month is open (nothing could be booked) or a file cannot be
// read.
Kontoabgleich KontoauszugAbgleichen(const TGemeinhort& g, Dateisystem& fs, TBankauszug auszug);

// The sure rows (Abgleichzeile::Sicher) as bookings.
std::vector<TGemeinhort::Bankbuchung> SichereBuchungen(const Kontoabgleich& abgleich);

// "Müller Hans" or the file's name: the name as the lists show it.
std::string AbgleichAnzeige(const Kontoabgleich& abgleich, const std::string& name);

}  // namespace gem
