// Dialogs for window tests: answers come from queues set up beforehand and everything shown
// is recorded. An unexpected question (queue empty) answers No, an unexpected file dialog
// is cancelled, so a test that forgot an answer fails on its checks instead of hanging.
// Needs no Qt of its own: the dialog interface only names QWidget.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "ui/Dialoge.h"

namespace gem::test {

class TestDialoge : public Dialoge {
  public:
    struct Gefragt {
        std::string Text;
        std::string Titel;
    };

    void Nachricht(const std::string& text) override { Nachrichten.push_back(text); }
    bool Frage(const std::string& text, const std::string& titel) override {
        Fragen.push_back({text, titel});
        if (Antworten.empty()) return false;
        const bool a = Antworten.front();
        Antworten.pop_front();
        return a;
    }
    std::string DateiOeffnen(const std::string& filter,
                             const std::string& /*verzeichnis*/ = {}) override {
        Filter.push_back(filter);
        return Naechste(Dateien);
    }
    std::string DateiSpeichern(const std::string& filter, const std::string& vorschlag) override {
        Filter.push_back(filter);
        Vorschlaege.push_back(vorschlag);
        return Naechste(Speicherziele);
    }
    void Fehler(const std::string& text) override { Fehlermeldungen.push_back(text); }
    std::string OrdnerWaehlen(const std::string& titel, const std::string& vorschlag) override {
        Ordnertitel.push_back(titel);
        Vorschlaege.push_back(vorschlag);
        return Naechste(Ordner);
    }

    std::deque<bool> Antworten;             // answers for Frage, in order
    std::deque<std::string> Dateien;        // answers for DateiOeffnen, in order ("" = cancel)
    std::deque<std::string> Speicherziele;  // answers for DateiSpeichern ("" = cancel)
    std::deque<std::string> Ordner;         // answers for OrdnerWaehlen ("" = cancel)
    std::vector<std::string> Ordnertitel;   // the captions OrdnerWaehlen showed
    std::vector<std::string> Vorschlaege;   // the paths DateiSpeichern and OrdnerWaehlen suggested
    std::vector<std::string> Nachrichten;
    std::vector<Gefragt> Fragen;
    std::vector<std::string> Filter;  // the filters DateiOeffnen was called with
    std::vector<std::string> Fehlermeldungen;

  private:
    static std::string Naechste(std::deque<std::string>& antworten) {
        if (antworten.empty()) return {};
        std::string a = std::move(antworten.front());
        antworten.pop_front();
        return a;
    }
};

}  // namespace gem::test
