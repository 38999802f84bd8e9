// The text-width cache of kelp/style.h: two generations of open-addressed
// slots whose texts sit in one buffer each.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

#include "kelp/style.h"

namespace xf {

namespace {

constexpr size_t kSlots = 2 * kTextWidthGenerationEntries;  // a power of two
static_assert((kSlots & (kSlots - 1)) == 0, "slots are found by masking");

// The font is mixed in so that one text in two fonts tends to start at different slots. Equal
// hashes do no harm, since find also compares font and text.
std::uint64_t hash_of(Font font, const std::string& text) {
    std::uint64_t h = std::hash<std::string_view>{}(std::string_view(text));
    return h ^ (std::uint64_t(font) * 0x9e3779b97f4a7c15ull);
}

}  // namespace

// Reserving the whole byte budget keeps appends within has_room from reallocating.
TextWidthCache::Generation::Generation() : slots_(kSlots) { bytes_.reserve(kTextWidthGenerationBytes); }

const int* TextWidthCache::Generation::find(std::uint64_t hash, Font font, const std::string& text) const {
    // The probe wraps from slot 1023 to 0 and ends because at most 512 of the 1024 slots are in
    // use.
    for (size_t i = hash & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
        const Slot& s = slots_[i];
        // A free slot proves the text absent: entries are never removed singly, so no probe chain
        // has a gap.
        if (!s.used) return nullptr;
        if (s.hash == hash && s.font == font && s.length == text.size() &&
            std::memcmp(bytes_.data() + s.at, text.data(), text.size()) == 0)
            return &s.width;
    }
}

bool TextWidthCache::Generation::has_room(size_t bytes) const {
    return entries_ < kTextWidthGenerationEntries && bytes_.size() + bytes <= kTextWidthGenerationBytes;
}

// Only with room: at most half the slots are used, so a free one is found.
const int* TextWidthCache::Generation::insert(std::uint64_t hash, Font font, const std::string& text, int width) {
    size_t i = hash & (kSlots - 1);
    while (slots_[i].used) i = (i + 1) & (kSlots - 1);
    // The offset is the buffer's size before the append below, which is where this text will
    // start.
    slots_[i] = Slot{hash, font, std::uint32_t(bytes_.size()), std::uint32_t(text.size()), width, true};
    bytes_.append(text);
    ++entries_;
    return &slots_[i].width;
}

void TextWidthCache::Generation::clear() {
    // With no entries the slots are already blank, so the fill can be skipped.
    if (entries_ > 0) std::fill(slots_.begin(), slots_.end(), Slot{});
    bytes_.clear();
    entries_ = 0;
}

// The pointer returned leads into a slot, so read it before another find or store, which may turn
// the generations over.
const int* TextWidthCache::find(Font font, const std::string& text) {
    std::uint64_t hash = hash_of(font, text);
    if (const int* w = newer_.find(hash, font, text)) return w;
    const int* old = older_.find(hash, font, text);
    if (!old) return nullptr;
    int width = *old;  // a turnover below drops the older generation
    if (!newer_.has_room(text.size())) turn_over();
    return newer_.insert(hash, font, text, width);
}

// Meant for a text that find has just missed: insert does not look for an existing entry, and a
// repeat would take a second slot.
void TextWidthCache::store(Font font, const std::string& text, int width) {
    if (!newer_.has_room(text.size())) turn_over();
    newer_.insert(hash_of(font, text), font, text, width);
}

// Unlike find, this copies nothing into the newer generation, so asking does not prolong an
// entry's life.
bool TextWidthCache::contains(Font font, const std::string& text) const {
    std::uint64_t hash = hash_of(font, text);
    return newer_.find(hash, font, text) || older_.find(hash, font, text);
}

void TextWidthCache::turn_over() {
    // After the swap newer_ is the former older generation, so clearing it drops the oldest
    // entries and reuses its storage.
    std::swap(newer_, older_);
    newer_.clear();
}

void TextWidthCache::clear() {
    newer_.clear();
    older_.clear();
}

}  // namespace xf
