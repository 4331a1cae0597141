// The two SEPA messages that German banks take as an upload: a credit transfer initiation
// (pain.001.001.09) and a direct debit initiation (pain.008.001.08, core scheme, recurring).
// Each is one payment group with its own control sum, written as UTF-8 XML.
//
// The texts are passed as the program holds them; names, purposes and references are put
// into the SEPA character set and cut to their field lengths here. Amounts are whole cents,
// so the control sum is exact. IBANs and BICs must have been checked (Bankdaten.h) and are
// written as given. A message needs at least one transaction; the caller writes no file
// for an empty list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DatumZeit.h"

namespace gem {

struct SepaKonto {
    std::string Name;
    std::string Iban;
    // Empty when not known: the bank finds it from the IBAN.
    std::string Bic;
};

struct SepaUeberweisung {
    SepaKonto Empfaenger;
    std::int64_t Cent = 0;
    std::string Zweck;
    std::string EndToEndId;
};

struct SepaLastschrift {
    SepaKonto Zahler;
    std::int64_t Cent = 0;
    std::string Zweck;
    std::string EndToEndId;
    std::string Mandatsreferenz;
    DatumZeit Mandatsdatum;
};

struct SepaKopf {
    std::string NachrichtId;
    DatumZeit Erstellt;
    // Execution date of the transfers, due date of the debits.
    DatumZeit Termin;
};

std::string UeberweisungenXml(const SepaKopf& kopf, const SepaKonto& auftraggeber,
                              const std::vector<SepaUeberweisung>& posten);
std::string LastschriftenXml(const SepaKopf& kopf, const SepaKonto& glaeubiger,
                             const std::string& glaeubigerId,
                             const std::vector<SepaLastschrift>& posten);

}  // namespace gem
