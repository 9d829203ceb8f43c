/*
 * Sets the global trigpow to a triggered power-up kind and its stock of uses, ignoring kinds
 * outside the trigger_kind range.
 */
#include "game/trigpow.h"

#include "game/globals.h"

namespace zestrons {

int trigpow_tag::Create(int ptype) {
    // Hyperspace takes the default branch and keeps the uses count it had.
    if (ptype < TRIG_HYPERSPACE || ptype > TRIG_SMART_BOMB) return 0;
    trigpow.ptype = ptype;
    switch (ptype) {
        case TRIG_MINES:
            trigpow.uses = 8;
            break;
        case TRIG_ROCKETS:
            trigpow.uses = 5;
            break;
        case TRIG_ARMAGEDDON:
            trigpow.uses = 3;
            break;
        case TRIG_SMART_BOMB:
            trigpow.uses = 0;
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace zestrons
