#include "game/trigpow.h"

#include "game/globals.h"

namespace zestrons {

int trigpow_tag::Create(int ptype) {
    if (ptype < 0 || ptype > 4) return 0;
    trigpow.ptype = ptype;
    switch (ptype) {
        case 1:
            trigpow.uses = 8;
            break;
        case 2:
            trigpow.uses = 5;
            break;
        case 3:
            trigpow.uses = 3;
            break;
        case 4:
            trigpow.uses = 0;
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace zestrons
