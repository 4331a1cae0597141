// camt.052/053/054 through libxml2's SAX interface. No document tree is built: the reader
// keeps the path of open elements and the fields of the one entry it is in, so memory
// grows with the payments found, not with the file, and a hostile file of deep or wide
// nesting costs no more than libxml2's own limits allow.
//
// Hardening: the file is refused as soon as it declares a document type (a bank never
// sends one; every entity trick needs one), external entities are never loaded (the
// loader refuses everything while the reader runs), no network, no DTD loading, and
// libxml2's default limits on depth and text size stay in force. Parser errors reach the
// reader through the parser context's own handler; the few that libxml2 reports only on its
// global channel (a failed character conversion) are caught there for the time of the read,
// and the program's handler is put back afterwards. Nothing is printed. Since the entity
// loader is libxml2's for the whole process, statements are read on one thread at a time,
// as the program does.
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "bank/Bankauszug.h"
#include "bank/Bankauszug_internal.h"
#include "foundations/Bankdaten.h"

namespace gem {

namespace {

using bank::Befund;
using bank::Getrimmt;

constexpr std::string_view CamtNamensraum = "urn:iso:std:iso:20022:tech:xsd:camt.";

// Blanks and line breaks inside a text field (a name wrapped over lines) become one blank.
std::string Bereinigt(std::string_view text) {
    std::string ergebnis;
    bool luecke = false;
    for (char c : Getrimmt(text)) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            luecke = true;
            continue;
        }
        if (luecke && !ergebnis.empty()) ergebnis += ' ';
        luecke = false;
        ergebnis += c;
    }
    return ergebnis;
}

// "More than one" for the count of a batch (NbOfTxs, up to 15 digits).
bool MehrerePosten(std::string_view anzahl) {
    if (anzahl.empty()) return false;
    for (char c : anzahl)
        if (c < '0' || c > '9') return false;
    const std::size_t erste = anzahl.find_first_not_of('0');
    return erste != std::string_view::npos && (anzahl.size() - erste > 1 || anzahl.back() > '1');
}

void Anhaengen(std::string& ziel, std::string_view teil) {
    const std::string t = Bereinigt(teil);
    if (t.empty()) return;
    if (!ziel.empty()) ziel += ' ';
    ziel += t;
}

struct Partei {
    std::string Name;
    std::string Iban;
    std::string Bic;
    bool Leer() const { return Name.empty() && Iban.empty(); }
};

struct Buchungscode {
    std::string Unterfamilie;
    std::string Proprietaer;

    // ISO sub-families of reversals after a return (a returned or unpaid direct debit, a
    // returned transfer, a reversal after a cancellation), and the German proprietary form
    // "NDDT+109+…" whose second part is the business transaction code.
    bool Rueckgabe() const {
        if (Unterfamilie == "UPDD" || Unterfamilie == "PRDD" || Unterfamilie == "RRTN" ||
            Unterfamilie == "RPCR")
            return true;
        const std::size_t plus = Proprietaer.find('+');
        return plus != std::string::npos &&
               bank::IstRueckgabeGvc(std::string_view(Proprietaer).substr(plus + 1, 3)) &&
               (Proprietaer.size() == plus + 4 || Proprietaer[plus + 4] == '+');
    }
};

// One transaction detail (TxDtls) as far as the reader has seen it.
struct Einzelheit {
    long Zeile = 0;
    std::optional<Geld> Betrag;          // TxDtls/Amt in Euro
    std::optional<Geld> Buchungsbetrag;  // AmtDtls/TxAmt in Euro
    std::optional<Geld> Auftragsbetrag;  // AmtDtls/InstdAmt in Euro
    std::string Richtung;
    Partei Zahler, Empfaenger;
    std::string EndgZahler, EndgEmpfaenger;
    std::string Ustrd, Strukturiert, Zusatz;
    std::string EndToEndId, Mandat, Referenz;
    bool RueckgabeInfo = false;
    std::string GrundCode, GrundProprietaer, GrundText;
    Buchungscode Code;

    std::optional<Geld> EuroBetrag() const {
        return Betrag ? Betrag : Buchungsbetrag ? Buchungsbetrag : Auftragsbetrag;
    }
};

struct Eintrag {
    long Zeile = 0;
    std::optional<Geld> Betrag;
    std::string Richtung;
    bool StatusDa = false;
    std::string Status;
    std::string Buchungstag, Valuta;
    std::string Referenz, Eintragsreferenz;
    bool Storno = false;
    Buchungscode Code;
    std::string Zusatz;
    std::string Posten;  // NtryDtls/Btch/NbOfTxs
    std::vector<Einzelheit> Einzelheiten;
};

class CamtLeser {
  public:
    CamtLeser(const std::string& datei, TBankauszug& auszug) : FDatei(datei), FAuszug(auszug) {}

    void Lesen(std::string_view inhalt);

  private:
    static void ElementAnfang(void* ctx, const xmlChar* name, const xmlChar*, const xmlChar* uri,
                              int, const xmlChar**, int anzahlAttribute, int,
                              const xmlChar** attribute);
    static void ElementEnde(void* ctx, const xmlChar* name, const xmlChar*, const xmlChar*);
    static void Zeichen(void* ctx, const xmlChar* text, int laenge);
    static void Dokumenttyp(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*);
    static void XmlFehler(void* ctx, xmlErrorPtr fehler);

    template <typename F>
    void Geschuetzt(F&& schritt);
    void Abbrechen(long zeile, const std::string& grund);
    long Zeile() const { return FCtxt ? xmlSAX2GetLineNumber(FCtxt) : 0; }

    void Anfang(std::string_view name, std::string_view uri, std::string_view waehrung);
    void Ende();
    void Wurzel(std::string_view name, std::string_view uri);
    std::string_view Pfad(std::size_t ab) const;
    void AuszugFeld(std::string_view pfad, std::string_view text);
    void EintragFeld(std::string_view pfad, std::string_view text);
    void EinzelFeld(std::string_view pfad, std::string_view text);
    std::optional<Geld> Betrag(std::string_view text, bool nurEuro);
    std::string Datum(std::string_view text);
    std::string Richtung(std::string_view text);
    void KontoFertig();
    void AuszugFertig();
    void EintragFertig();
    TBankzahlung Zahlung(const Einzelheit* einzelheit) const;

    const std::string& FDatei;
    TBankauszug& FAuszug;
    xmlParserCtxtPtr FCtxt = nullptr;
    std::optional<AuszugFehler> FFehler;

    std::string FNachricht;  // "053"
    std::string FNamensraum;
    std::string FNachrichtElement;  // "BkToCstmrStmt"
    std::string FAuszugElement;     // "Stmt"
    bool FAuszugGesehen = false;

    // The open elements as one text "Document/BkToCstmrStmt/Stmt/Ntry/…" and where each
    // name starts in it; an element of a foreign namespace is "*", which no path names.
    std::string FPfad;
    std::vector<std::size_t> FPfadAnfang;
    std::string FText;
    std::string FWaehrung;          // Ccy of the open amount
    std::size_t FAuszugTiefe = 0;   // depth of the open Stmt, 0 when none
    std::size_t FEintragTiefe = 0;  // of the open Ntry
    std::size_t FEinzelTiefe = 0;   // of the open TxDtls
    std::string FKontoIban, FKontoAnders, FKontoWaehrung;
    std::optional<Eintrag> FEintrag;
};

// While a statement is read, no external entity can be loaded, whatever the rest of the
// program has set; the previous loader comes back afterwards.
class EntityLoaderSperre {
  public:
    EntityLoaderSperre() : FAlt(xmlGetExternalEntityLoader()) {
        xmlSetExternalEntityLoader(Verweigern);
    }
    ~EntityLoaderSperre() { xmlSetExternalEntityLoader(FAlt); }
    EntityLoaderSperre(const EntityLoaderSperre&) = delete;
    EntityLoaderSperre& operator=(const EntityLoaderSperre&) = delete;

  private:
    static xmlParserInputPtr Verweigern(const char*, const char*, xmlParserCtxtPtr) {
        return nullptr;
    }
    xmlExternalEntityLoader FAlt;
};

// Takes libxml2's global error channel for the time of one read: what arrives there (a
// character conversion that failed in the middle of the file) refuses the file like any
// other error, instead of being printed.
class FehlerkanalSperre {
  public:
    FehlerkanalSperre() : FAlt(xmlGenericError), FAltKontext(xmlGenericErrorContext) {
        xmlSetGenericErrorFunc(this, Melden);
    }
    ~FehlerkanalSperre() { xmlSetGenericErrorFunc(FAltKontext, FAlt); }
    FehlerkanalSperre(const FehlerkanalSperre&) = delete;
    FehlerkanalSperre& operator=(const FehlerkanalSperre&) = delete;

    const std::string& Erste() const { return FErste; }

  private:
    static void Melden(void* ctx, const char* format, ...) {
        auto* sperre = static_cast<FehlerkanalSperre*>(ctx);
        if (!sperre->FErste.empty()) return;
        char puffer[256];
        va_list argumente;
        va_start(argumente, format);
        std::vsnprintf(puffer, sizeof puffer, format, argumente);
        va_end(argumente);
        sperre->FErste = std::string(Getrimmt(puffer));
        if (sperre->FErste.empty()) sperre->FErste = "?";
    }
    xmlGenericErrorFunc FAlt;
    void* FAltKontext;
    std::string FErste;
};

void CamtLeser::Lesen(std::string_view inhalt) {
    if (inhalt.size() > GroessterAuszug)
        throw bank::Fehler(FDatei, 0, "Die Datei ist zu groß für einen Kontoauszug.");
    xmlInitParser();
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = ElementAnfang;
    sax.endElementNs = ElementEnde;
    sax.characters = Zeichen;
    sax.cdataBlock = Zeichen;
    sax.internalSubset = Dokumenttyp;
    sax.serror = XmlFehler;
    // Every other handler stays empty: no entity declarations are kept, no external subset
    // is loaded, and an entity reference other than the five of XML is an error.
    EntityLoaderSperre sperre;
    FehlerkanalSperre kanal;
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> ctxt(
        xmlCreatePushParserCtxt(&sax, this, nullptr, 0, FDatei.c_str()), xmlFreeParserCtxt);
    if (!ctxt) throw bank::Fehler(FDatei, 0, "Zu wenig Speicher, um die Datei zu lesen.");
    FCtxt = ctxt.get();
    xmlCtxtUseOptions(FCtxt, XML_PARSE_NONET);
    xmlParseChunk(FCtxt, inhalt.data(), static_cast<int>(inhalt.size()), 1);
    const bool wohlgeformt = FCtxt->wellFormed != 0;
    const std::string kodierung =
        FCtxt->encoding ? reinterpret_cast<const char*>(FCtxt->encoding) : "UTF-8";
    if (FCtxt->myDoc) xmlFreeDoc(FCtxt->myDoc);
    FCtxt->myDoc = nullptr;
    FCtxt = nullptr;
    // A failed conversion ends the input early, and the parser then complains about the end;
    // the conversion is the cause. libxml2 converts ahead of the parser, so the line it is
    // at says nothing about where the bad bytes are: the message names the encoding instead.
    if (!kanal.Erste().empty())
        throw bank::Fehler(FDatei, 0,
                           "Die Datei ist kein gültiges XML, ihre Zeichen passen nicht zu ihrer "
                           "Kodierung „" +
                               bank::FuerMeldung(kodierung) + "“ (" +
                               bank::FuerMeldung(kanal.Erste()) + ").");
    if (FFehler) throw *FFehler;
    if (!wohlgeformt) throw bank::Fehler(FDatei, 0, "Die Datei ist kein wohlgeformtes XML.");
    if (FNachricht.empty()) throw bank::Fehler(FDatei, 0, "Die Datei enthält kein XML-Element.");
    if (!FAuszugGesehen)
        throw bank::Fehler(FDatei, 0,
                           "Die Nachricht enthält keinen Kontoauszug („" + FAuszugElement + "“).");
}

template <typename F>
void CamtLeser::Geschuetzt(F&& schritt) {
    if (FFehler) return;
    // No exception may cross libxml2's C frames: it is kept and raised after the parse.
    try {
        schritt();
    } catch (const AuszugFehler& f) {
        FFehler = f;
    } catch (const Befund& b) {
        FFehler = bank::Fehler(FDatei, Zeile(), b.what());
    } catch (const std::bad_alloc&) {
        FFehler = bank::Fehler(FDatei, Zeile(), "Zu wenig Speicher, um die Datei zu lesen.");
    } catch (const std::exception& e) {
        FFehler = bank::Fehler(FDatei, Zeile(), e.what());
    }
    if (FFehler && FCtxt) xmlStopParser(FCtxt);
}

void CamtLeser::Abbrechen(long zeile, const std::string& grund) {
    throw bank::Fehler(FDatei, zeile, grund);
}

void CamtLeser::ElementAnfang(void* ctx, const xmlChar* name, const xmlChar*, const xmlChar* uri,
                              int, const xmlChar**, int anzahlAttribute, int,
                              const xmlChar** attribute) {
    auto* leser = static_cast<CamtLeser*>(ctx);
    leser->Geschuetzt([&] {
        std::string_view waehrung;
        for (int i = 0; i < anzahlAttribute; ++i) {
            const xmlChar** a = attribute + 5 * i;
            if (std::string_view(reinterpret_cast<const char*>(a[0])) == "Ccy")
                waehrung = std::string_view(reinterpret_cast<const char*>(a[3]),
                                            static_cast<std::size_t>(a[4] - a[3]));
        }
        leser->Anfang(reinterpret_cast<const char*>(name),
                      uri ? reinterpret_cast<const char*>(uri) : "", waehrung);
    });
}

void CamtLeser::ElementEnde(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* leser = static_cast<CamtLeser*>(ctx);
    leser->Geschuetzt([&] { leser->Ende(); });
}

void CamtLeser::Zeichen(void* ctx, const xmlChar* text, int laenge) {
    auto* leser = static_cast<CamtLeser*>(ctx);
    leser->Geschuetzt([&] {
        // Only the fields of an entry or of the account are ever looked at.
        if (leser->FAuszugTiefe != 0)
            leser->FText.append(reinterpret_cast<const char*>(text),
                                static_cast<std::size_t>(laenge));
    });
}

void CamtLeser::Dokumenttyp(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* leser = static_cast<CamtLeser*>(ctx);
    leser->Geschuetzt([&] {
        leser->Abbrechen(leser->Zeile(),
                         "Die Datei enthält eine Dokumenttyp-Deklaration (DOCTYPE). Kontoauszüge "
                         "der Banken haben keine; aus Sicherheitsgründen wird sie nicht gelesen.");
    });
}

void CamtLeser::XmlFehler(void* ctx, xmlErrorPtr fehler) {
    auto* leser = static_cast<CamtLeser*>(ctx);
    if (!fehler || fehler->level < XML_ERR_ERROR || leser->FFehler) return;
    std::string einzelheit = fehler->message ? fehler->message : "";
    einzelheit = std::string(Getrimmt(einzelheit));
    const long zeile = fehler->line > 0 ? fehler->line : leser->Zeile();
    leser->FFehler = bank::Fehler(leser->FDatei, zeile,
                                  "Die Datei ist kein gültiges XML, sie ist beschädigt oder "
                                  "unvollständig (" +
                                      bank::FuerMeldung(einzelheit) + ").");
    if (leser->FCtxt) xmlStopParser(leser->FCtxt);
}

void CamtLeser::Wurzel(std::string_view name, std::string_view uri) {
    if (uri.substr(0, CamtNamensraum.size()) != CamtNamensraum || name != "Document")
        Abbrechen(Zeile(), "Die Datei ist keine camt-Nachricht (Element „" +
                               bank::FuerMeldung(name) + "“, Namensraum „" +
                               bank::FuerMeldung(uri) + "“).");
    // "053.001.08": the message, its variant and its version.
    const std::string_view kennung = uri.substr(CamtNamensraum.size());
    const std::string format = "camt." + std::string(kennung);
    const auto ziffern = [](std::string_view s) {
        for (char c : s)
            if (c < '0' || c > '9') return false;
        return true;
    };
    const bool form = kennung.size() == 10 && kennung[3] == '.' && kennung[7] == '.' &&
                      ziffern(kennung.substr(0, 3)) && ziffern(kennung.substr(4, 3)) &&
                      ziffern(kennung.substr(8, 2));
    const std::string_view nachricht = form ? kennung.substr(0, 3) : "";
    const std::string_view version = form ? kennung.substr(4, 6) : "";
    const bool bekannt = (nachricht == "052" || nachricht == "053" || nachricht == "054") &&
                         version >= "001.02" && version <= "001.08";
    if (!bekannt)
        Abbrechen(Zeile(), "Die Nachrichtenart „" + bank::FuerMeldung(format) +
                               "“ wird nicht unterstützt. Gelesen werden camt.052, camt.053 "
                               "und camt.054 in den Versionen 001.02 bis 001.08.");
    FNachricht = std::string(nachricht);
    FNamensraum = std::string(uri);
    FAuszug.Format = format;
    FNachrichtElement = nachricht == "052"   ? "BkToCstmrAcctRpt"
                        : nachricht == "053" ? "BkToCstmrStmt"
                                             : "BkToCstmrDbtCdtNtfctn";
    FAuszugElement = nachricht == "052" ? "Rpt" : nachricht == "053" ? "Stmt" : "Ntfctn";
}

void CamtLeser::Anfang(std::string_view name, std::string_view uri, std::string_view waehrung) {
    if (FPfadAnfang.empty()) Wurzel(name, uri);
    // Elements of another namespace (a bank's supplementary data) are passed over.
    if (!FPfadAnfang.empty()) FPfad += '/';
    FPfadAnfang.push_back(FPfad.size());
    if (uri == FNamensraum)
        FPfad += name;
    else
        FPfad += '*';
    FText.clear();
    FWaehrung = std::string(waehrung);
    const std::size_t tiefe = FPfadAnfang.size() - 1;
    const std::string_view n = std::string_view(FPfad).substr(FPfadAnfang.back());
    if (tiefe == 1 && n != FNachrichtElement)
        Abbrechen(Zeile(), "In einer " + FAuszug.Format.substr(0, 8) + " gehört hier „" +
                               FNachrichtElement + "“ hin, nicht „" + bank::FuerMeldung(name) +
                               "“.");
    if (tiefe == 2 && n == FAuszugElement) {
        FAuszugTiefe = tiefe;
        FAuszugGesehen = true;
        FKontoIban.clear();
        FKontoAnders.clear();
        FKontoWaehrung.clear();
    } else if (tiefe == 3 && FAuszugTiefe != 0 && n == "Ntry") {
        FEintragTiefe = tiefe;
        FEintrag.emplace();
        FEintrag->Zeile = Zeile();
    } else if (FEintragTiefe != 0 && FEinzelTiefe == 0 && n == "TxDtls" &&
               Pfad(FEintragTiefe + 1) == "NtryDtls/TxDtls") {
        FEinzelTiefe = tiefe;
        FEintrag->Einzelheiten.emplace_back();
        FEintrag->Einzelheiten.back().Zeile = Zeile();
    } else if (FEinzelTiefe != 0 && tiefe == FEinzelTiefe + 1 && n == "RtrInf") {
        FEintrag->Einzelheiten.back().RueckgabeInfo = true;
    } else if (FEintragTiefe != 0 && FEinzelTiefe == 0 && tiefe == FEintragTiefe + 1 &&
               n == "Sts") {
        FEintrag->StatusDa = true;
    }
}

std::string_view CamtLeser::Pfad(std::size_t ab) const {
    return ab < FPfadAnfang.size() ? std::string_view(FPfad).substr(FPfadAnfang[ab])
                                   : std::string_view();
}

void CamtLeser::Ende() {
    const std::size_t tiefe = FPfadAnfang.size() - 1;
    if (FEinzelTiefe != 0 && tiefe > FEinzelTiefe) {
        EinzelFeld(Pfad(FEinzelTiefe + 1), FText);
    } else if (FEintragTiefe != 0 && tiefe > FEintragTiefe && FEinzelTiefe == 0) {
        EintragFeld(Pfad(FEintragTiefe + 1), FText);
    } else if (FAuszugTiefe != 0 && tiefe > FAuszugTiefe && FEintragTiefe == 0) {
        AuszugFeld(Pfad(FAuszugTiefe + 1), FText);
    }
    if (tiefe == FEinzelTiefe && FEinzelTiefe != 0) {
        FEinzelTiefe = 0;
    } else if (tiefe == FEintragTiefe && FEintragTiefe != 0) {
        EintragFertig();
        FEintragTiefe = 0;
        FEintrag.reset();
    } else if (tiefe == FAuszugTiefe && FAuszugTiefe != 0) {
        AuszugFertig();
        FAuszugTiefe = 0;
    }
    FPfad.resize(tiefe == 0 ? 0 : FPfadAnfang.back() - 1);
    FPfadAnfang.pop_back();
    FText.clear();
}

std::optional<Geld> CamtLeser::Betrag(std::string_view text, bool nurEuro) {
    if (FWaehrung.empty() && !nurEuro) throw Befund("Der Betrag nennt keine Währung (Ccy).");
    if (FWaehrung != "EUR") {
        if (!nurEuro)
            throw Befund("Die Buchung lautet auf „" + bank::FuerMeldung(FWaehrung) +
                         "“. Eingelesen werden nur Konten in Euro.");
        return std::nullopt;
    }
    return bank::BetragLesen(text, '.');
}

std::string CamtLeser::Datum(std::string_view roh) {
    // Dt "2026-11-03" (perhaps with a zone), DtTm "2026-11-03T10:15:00+01:00": the day is
    // what the bank booked on.
    const std::string_view text = Getrimmt(roh);
    const auto ziffer = [&](std::size_t i) {
        return i < text.size() && text[i] >= '0' && text[i] <= '9';
    };
    const auto zahl = [&](std::size_t von, std::size_t n) {
        int wert = 0;
        for (std::size_t i = von; i < von + n; ++i) wert = wert * 10 + (text[i] - '0');
        return wert;
    };
    const bool form = text.size() >= 10 && ziffer(0) && ziffer(1) && ziffer(2) && ziffer(3) &&
                      text[4] == '-' && ziffer(5) && ziffer(6) && text[7] == '-' && ziffer(8) &&
                      ziffer(9);
    if (!form) throw Befund("„" + bank::FuerMeldung(text) + "“ ist kein gültiges Datum.");
    return bank::DatumText(zahl(0, 4), zahl(5, 2), zahl(8, 2), text);
}

std::string CamtLeser::Richtung(std::string_view roh) {
    const std::string_view text = Getrimmt(roh);
    if (text != "CRDT" && text != "DBIT")
        throw Befund("„" + bank::FuerMeldung(text) +
                     "“ ist kein gültiges Soll/Haben-Kennzeichen (erwartet CRDT oder DBIT).");
    return std::string(text);
}

void CamtLeser::AuszugFeld(std::string_view pfad, std::string_view text) {
    if (pfad == "Acct/Id/IBAN")
        FKontoIban = KontoNormalisieren(Getrimmt(text));
    else if (pfad == "Acct/Id/Othr/Id")
        FKontoAnders = Bereinigt(text);
    else if (pfad == "Acct/Ccy")
        FKontoWaehrung = Bereinigt(text);
    else if (pfad == "Acct")
        KontoFertig();
}

void CamtLeser::EintragFeld(std::string_view pfad, std::string_view text) {
    Eintrag& e = *FEintrag;
    if (pfad == "Amt")
        e.Betrag = Betrag(text, false);
    else if (pfad == "CdtDbtInd")
        e.Richtung = Richtung(text);
    else if (pfad == "RvslInd")
        e.Storno = Getrimmt(text) == "true" || Getrimmt(text) == "1";
    else if ((pfad == "Sts" && !Getrimmt(text).empty()) || pfad == "Sts/Cd")
        e.Status = Getrimmt(text);
    else if (pfad == "BookgDt/Dt" || pfad == "BookgDt/DtTm")
        e.Buchungstag = Datum(text);
    else if (pfad == "ValDt/Dt" || pfad == "ValDt/DtTm")
        e.Valuta = Datum(text);
    else if (pfad == "AcctSvcrRef")
        e.Referenz = Bereinigt(text);
    else if (pfad == "NtryRef")
        e.Eintragsreferenz = Bereinigt(text);
    else if (pfad == "BkTxCd/Domn/Fmly/SubFmlyCd")
        e.Code.Unterfamilie = Bereinigt(text);
    else if (pfad == "BkTxCd/Prtry/Cd")
        e.Code.Proprietaer = Bereinigt(text);
    else if (pfad == "AddtlNtryInf")
        Anhaengen(e.Zusatz, text);
    else if (pfad == "NtryDtls/Btch/NbOfTxs")
        e.Posten = Bereinigt(text);
}

void CamtLeser::EinzelFeld(std::string_view pfad, std::string_view text) {
    Einzelheit& d = FEintrag->Einzelheiten.back();
    // "RltdPties/Dbtr/Nm", or "RltdPties/Dbtr/Pty/Nm" since version 08.
    const auto name = [&](std::string_view rolle) {
        constexpr std::string_view vorn = "RltdPties/";
        if (pfad.substr(0, vorn.size()) != vorn || pfad.substr(vorn.size(), rolle.size()) != rolle)
            return false;
        const std::string_view rest = pfad.substr(vorn.size() + rolle.size());
        return rest == "/Nm" || rest == "/Pty/Nm";
    };
    if (pfad == "Amt")
        d.Betrag = Betrag(text, true);
    else if (pfad == "AmtDtls/TxAmt/Amt")
        d.Buchungsbetrag = Betrag(text, true);
    else if (pfad == "AmtDtls/InstdAmt/Amt")
        d.Auftragsbetrag = Betrag(text, true);
    else if (pfad == "CdtDbtInd")
        d.Richtung = Richtung(text);
    else if (pfad == "Refs/EndToEndId")
        d.EndToEndId = Bereinigt(text);
    else if (pfad == "Refs/MndtId")
        d.Mandat = Bereinigt(text);
    else if (pfad == "Refs/AcctSvcrRef")
        d.Referenz = Bereinigt(text);
    else if (name("Dbtr"))
        d.Zahler.Name = Bereinigt(text);
    else if (name("Cdtr"))
        d.Empfaenger.Name = Bereinigt(text);
    else if (name("UltmtDbtr"))
        d.EndgZahler = Bereinigt(text);
    else if (name("UltmtCdtr"))
        d.EndgEmpfaenger = Bereinigt(text);
    else if (pfad == "RltdPties/DbtrAcct/Id/IBAN")
        d.Zahler.Iban = KontoNormalisieren(Getrimmt(text));
    else if (pfad == "RltdPties/CdtrAcct/Id/IBAN")
        d.Empfaenger.Iban = KontoNormalisieren(Getrimmt(text));
    else if (pfad == "RltdAgts/DbtrAgt/FinInstnId/BIC" ||
             pfad == "RltdAgts/DbtrAgt/FinInstnId/BICFI")
        d.Zahler.Bic = KontoNormalisieren(Getrimmt(text));
    else if (pfad == "RltdAgts/CdtrAgt/FinInstnId/BIC" ||
             pfad == "RltdAgts/CdtrAgt/FinInstnId/BICFI")
        d.Empfaenger.Bic = KontoNormalisieren(Getrimmt(text));
    else if (pfad == "RmtInf/Ustrd")
        Anhaengen(d.Ustrd, text);
    else if (pfad == "RmtInf/Strd/AddtlRmtInf")
        Anhaengen(d.Strukturiert, text);
    else if (pfad == "RtrInf/Rsn/Cd")
        d.GrundCode = Bereinigt(text);
    else if (pfad == "RtrInf/Rsn/Prtry")
        d.GrundProprietaer = Bereinigt(text);
    else if (pfad == "RtrInf/AddtlInf")
        Anhaengen(d.GrundText, text);
    else if (pfad == "BkTxCd/Domn/Fmly/SubFmlyCd")
        d.Code.Unterfamilie = Bereinigt(text);
    else if (pfad == "BkTxCd/Prtry/Cd")
        d.Code.Proprietaer = Bereinigt(text);
    else if (pfad == "AddtlTxInf")
        Anhaengen(d.Zusatz, text);
}

void CamtLeser::KontoFertig() {
    const std::string konto = !FKontoIban.empty() ? FKontoIban : FKontoAnders;
    if (!FKontoWaehrung.empty() && FKontoWaehrung != "EUR")
        Abbrechen(Zeile(), "Das Konto " + konto + " wird in „" + bank::FuerMeldung(FKontoWaehrung) +
                               "“ geführt. Eingelesen werden nur Konten in Euro.");
    if (konto.empty()) return;
    if (FAuszug.Konto.empty())
        FAuszug.Konto = konto;
    else if (FAuszug.Konto != konto)
        Abbrechen(Zeile(), "Die Datei enthält Auszüge mehrerer Konten (" + FAuszug.Konto + " und " +
                               konto + "). Bitte je Konto eine eigene Datei herunterladen.");
}

void CamtLeser::AuszugFertig() {
    if (FKontoIban.empty() && FKontoAnders.empty())
        Abbrechen(Zeile(), "Der Auszug nennt sein Konto nicht (Acct/Id).");
}

void CamtLeser::EintragFertig() {
    const Eintrag& e = *FEintrag;
    if (!e.StatusDa) Abbrechen(e.Zeile, "Die Buchung hat keinen Status (Sts).");
    // Only what the bank has booked counts; a pending entry may still change or vanish.
    if (e.Status != "BOOK") {
        ++FAuszug.Vorgemerkt;
        return;
    }
    if (!e.Betrag) Abbrechen(e.Zeile, "Die Buchung hat keinen Betrag (Amt).");
    if (e.Richtung.empty())
        Abbrechen(e.Zeile, "Die Buchung hat kein Soll/Haben-Kennzeichen (CdtDbtInd).");
    if (e.Buchungstag.empty() && e.Valuta.empty())
        Abbrechen(e.Zeile, "Die Buchung hat kein Datum (BookgDt, ValDt).");

    const std::size_t n = e.Einzelheiten.size();
    bool aufteilen = n > 1;
    if (aufteilen) {
        // A batch is split into its details only when every detail has its amount in Euro
        // and together they make up the entry; otherwise the entry stays one payment, so
        // that no amount is counted twice or lost.
        Geld summe = 0;
        for (const Einzelheit& d : e.Einzelheiten) {
            const auto betrag = d.EuroBetrag();
            if (!betrag) {
                aufteilen = false;
                break;
            }
            const std::string& richtung = d.Richtung.empty() ? e.Richtung : d.Richtung;
            summe += richtung == "CRDT" ? *betrag : -*betrag;
        }
        const Geld soll = e.Richtung == "CRDT" ? *e.Betrag : -*e.Betrag;
        aufteilen = aufteilen && summe == soll;
    }
    if (!aufteilen) {
        FAuszug.Zahlungen.push_back(Zahlung(n == 1 ? &e.Einzelheiten.front() : nullptr));
        return;
    }
    for (const Einzelheit& d : e.Einzelheiten) FAuszug.Zahlungen.push_back(Zahlung(&d));
}

TBankzahlung CamtLeser::Zahlung(const Einzelheit* d) const {
    const Eintrag& e = *FEintrag;
    const bool einzeln = d != nullptr && e.Einzelheiten.size() > 1;
    TBankzahlung z;
    z.Buchungstag = e.Buchungstag.empty() ? e.Valuta : e.Buchungstag;
    z.Valuta = e.Valuta;
    z.Betrag = einzeln ? *d->EuroBetrag() : *e.Betrag;
    const std::string& richtung = einzeln && !d->Richtung.empty() ? d->Richtung : e.Richtung;
    z.Gutschrift = richtung == "CRDT";
    z.Zeile = einzeln ? d->Zeile : e.Zeile;
    const std::string eintragsreferenz = !e.Referenz.empty() ? e.Referenz : e.Eintragsreferenz;
    if (einzeln) {
        // The details of a batch share the entry's reference; each needs one of its own to
        // be recognised when the statement comes again.
        std::size_t nummer = 1;
        while (&e.Einzelheiten[nummer - 1] != d) ++nummer;
        z.Bankreferenz = !d->Referenz.empty() ? d->Referenz
                         : !eintragsreferenz.empty()
                             ? eintragsreferenz + "/" + std::to_string(nummer)
                             : std::string();
    } else {
        z.Bankreferenz = !e.Referenz.empty()                    ? e.Referenz
                         : d != nullptr && !d->Referenz.empty() ? d->Referenz
                                                                : e.Eintragsreferenz;
    }
    z.Rueckgabe = e.Storno || e.Code.Rueckgabe();
    if (d == nullptr) {
        z.Zweck = e.Zusatz;
        // A batch the bank books as one sum (its details come in a camt.054): the purpose
        // says so, since the payer's name is not there to tell.
        const std::string posten = MehrerePosten(e.Posten) ? e.Posten
                                   : e.Einzelheiten.size() > 1
                                       ? std::to_string(e.Einzelheiten.size())
                                       : std::string();
        if (z.Zweck.empty() && !posten.empty()) z.Zweck = "Sammelbuchung mit " + posten + " Posten";
        if (z.Rueckgabe) z.Rueckgabegrund = bank::RueckgabegrundImText(e.Zusatz);
        return z;
    }
    // The other side: the payer of a credit, the payee of a debit. A return reports the
    // parties of the original payment, where this account may stand on the expected side;
    // then the other side is the partner.
    const Partei* seite = z.Gutschrift ? &d->Zahler : &d->Empfaenger;
    const Partei* andere = z.Gutschrift ? &d->Empfaenger : &d->Zahler;
    const bool eigenesKonto = !FKontoIban.empty() && seite->Iban == FKontoIban;
    const bool andereFremd = !andere->Iban.empty() && andere->Iban != FKontoIban;
    if ((eigenesKonto && !andere->Leer()) || (seite->Iban.empty() && andereFremd))
        std::swap(seite, andere);
    z.Name = seite->Name;
    z.Iban = seite->Iban;
    z.Bic = seite->Bic;
    z.AbweichenderName = seite == &d->Zahler ? d->EndgZahler : d->EndgEmpfaenger;
    z.Zweck = !d->Ustrd.empty()          ? d->Ustrd
              : !d->Strukturiert.empty() ? d->Strukturiert
              : !d->Zusatz.empty()       ? d->Zusatz
                                         : e.Zusatz;
    z.EndToEndId = d->EndToEndId == "NOTPROVIDED" ? std::string() : d->EndToEndId;
    z.Mandatsreferenz = d->Mandat;
    z.Rueckgabe = z.Rueckgabe || d->RueckgabeInfo || d->Code.Rueckgabe();
    if (z.Rueckgabe) {
        z.Rueckgabegrund =
            !d->GrundCode.empty()          ? d->GrundCode
            : !d->GrundProprietaer.empty() ? d->GrundProprietaer
            : !d->GrundText.empty()
                ? d->GrundText
                : bank::RueckgabegrundImText(z.Zweck + " " + d->Zusatz + " " + e.Zusatz);
    }
    return z;
}

}  // namespace

TBankauszug CamtLesen(std::string_view inhalt, const std::string& datei) {
    TBankauszug auszug;
    auszug.Datei = datei;
    auszug.Waehrung = "EUR";
    CamtLeser(datei, auszug).Lesen(inhalt);
    return auszug;
}

}  // namespace gem
