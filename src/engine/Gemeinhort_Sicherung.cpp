// The engine's turning points for automatic backups: the close, the discard and the exit
// call in here, and so may any operation that changes many bookings at once.
#include "engine/Gemeinhort.h"

namespace gem {

void TGemeinhort::AutomatischSichern(const std::string& anlass) noexcept {
    // Inside a transaction the disk holds the books of before an operation that is half
    // done in memory; a replay's closes are a simulation.
    if (!FSicherung || FAutomatik || FTx->Tiefe() > 0) return;
    FSicherung->AutomatischSichern(anlass);
}

}  // namespace gem
