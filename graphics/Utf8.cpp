/*
 * Decodes one UTF-8 character per call, checking each continuation byte against a range that is
 * narrowed only for the first one after the lead.
 */
#include "graphics/Utf8.h"

namespace zestrons {

char32_t NextUtf8(std::string_view text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(pos++);
    if (lead < 0x80) return lead;
    int more = 0;
    char32_t c = 0;
    // The second byte's range also rules out overlong forms, surrogates and values past
    // U+10FFFF.
    unsigned low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // Leads 80 to C1 and F5 to FF are never valid; pos has already moved past the lead, so
        // each such byte gives one replacement.
        return UTF8_REPLACEMENT;
    }
    for (int k = 0; k < more; ++k) {
        if (pos >= text.size()) return UTF8_REPLACEMENT;
        const unsigned b = byte(pos);
        if (b < low || b > high) return UTF8_REPLACEMENT;  // this byte starts the next part
        low = 0x80;
        high = 0xBF;
        // For E2 82 AC: c starts at 2, becomes 0x82, then 0x20AC.
        c = (c << 6) | (b & 0x3F);
        ++pos;
    }
    return c;
}

}  // namespace zestrons
