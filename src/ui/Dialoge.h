// The message windows, questions and file dialogs of the windows, behind one interface, so
// the windows can be driven in tests with scripted answers (the tests' own implementation)
// while the program shows real Qt dialogs. `Ausfuehren` is the single place where an exception
// raised by an engine call becomes the error message window: no exception may escape a Qt slot, and
// the window stays usable afterwards.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QPoint;
class QRect;
class QSize;
class QWidget;

namespace gem {

class Dialoge {
  public:
    virtual ~Dialoge() = default;

    // A plain message: the text, an OK button, the application title as caption.
    virtual void Nachricht(const std::string& text) = 0;
    // A yes/no question with a caption of its own; true only for Yes.
    virtual bool Frage(const std::string& text, const std::string& titel) = 0;
    // The file-open dialog with a filter in the form "auto|*.aut", opening in `verzeichnis`
    // ("" = the process's current folder); "" when cancelled.
    virtual std::string DateiOeffnen(const std::string& filter,
                                     const std::string& verzeichnis = {}) = 0;
    // The file-save dialog: filter as above, `vorschlag` the suggested path; "" when
    // cancelled.
    virtual std::string DateiSpeichern(const std::string& filter, const std::string& vorschlag) = 0;
    // The error display for a failed operation.
    virtual void Fehler(const std::string& text) = 0;
    // The folder chooser with a caption of its own, opening at `vorschlag`; "" when
    // cancelled. Dialogs that never choose a folder need not offer one.
    virtual std::string OrdnerWaehlen(const std::string& titel, const std::string& vorschlag) {
        (void)titel, (void)vorschlag;
        return {};
    }

    // Runs `f`; an exception it raises is shown with `Fehler`, then NachFehler runs (the
    // program offers a repair there). True when `f` completed.
    bool Ausfuehren(const std::function<void()>& f);
    std::function<void()> NachFehler;
    template <class F>
    bool Sicher(F&& f) {
        return Ausfuehren(std::function<void()>(std::forward<F>(f)));
    }
};

// Where a question of size `frage` goes beside the window `fenster` (frame geometry) on the
// free screen area `frei` without covering it: to its right, else to its left, vertically
// centred on it. False when neither side has room; the question then opens centred as usual.
bool FragePlatzDaneben(const QRect& fenster, const QSize& frage, const QRect& frei, QPoint& lage);

// The real dialogs. Message windows are modal to the active window. A window whose property
// "FrageDaneben" is true (the overview, which shows what the close will do) gets its
// questions beside it instead of over it.
class QtDialoge : public Dialoge {
  public:
    void Nachricht(const std::string& text) override;
    bool Frage(const std::string& text, const std::string& titel) override;
    std::string DateiOeffnen(const std::string& filter,
                             const std::string& verzeichnis = {}) override;
    std::string DateiSpeichern(const std::string& filter, const std::string& vorschlag) override;
    void Fehler(const std::string& text) override;
    std::string OrdnerWaehlen(const std::string& titel, const std::string& vorschlag) override;
};

// Title of the application, the caption of plain messages.
inline constexpr const char* AnwendungsTitel = "Kasse";

}  // namespace gem
