// The two SEPA messages that German banks take as an upload: a credit transfer initiation
// (pain.001.001.09) and a direct debit initiation (pain.008.001.08, core scheme, recurring).
// Each is one payment group with its own control sum, written as UTF-8 XML.
//
// The texts are passed as the program holds them; names, purposes and references are put
// into the SEPA character set and cut to their field lengths here. Amounts are whole cents,
// so the control sum is exact and each must lie within what the schemas allow (0,01 to
// 999.999.999,99 €). IBANs and BICs must have been checked (Bankdaten.h) and are written as
// given. A message needs at least one transaction; the caller writes no file
// for an empty list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DatumZeit.h"

namespace gem {

// A postal address in the structured form (street, number, postcode, town, country); the
// banks take no free address lines any more. Written only with town and country.
struct SepaAnschrift {
    std::string Strasse;
    std::string Hausnummer;
    std::string Plz;
    std::string Ort;
    std::string Land;  // ISO 3166 code
};

struct SepaKonto {
    std::string Name;
    std::string Iban;
    // Empty when not known: the bank finds it from the IBAN.
    std::string Bic;
    // Empty unless the holder's address must or may travel with the payment.
    SepaAnschrift Anschrift = {};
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
