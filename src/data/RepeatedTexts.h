#pragma once

#include <QString>
#include <cstring>
#include <string>
#include <vector>

// Texts that repeat down one result column (catalogue names, units, brands)
// share one string: making each anew was most of the cost of reading a large
// list, and each copy took its own memory. A small table per column keyed by
// the text's bytes; a column whose texts turn out to be mostly different
// (codes, names) stops using it.
class TRepeatedTexts {
public:
    QString Get(const char *text, int size)
    {
        if (!enabled_ || size > kLongest)
            return QString::fromUtf8(text, size);
        if (slots_.empty())
            slots_.resize(kSlots);
        uint hash = 2166136261u;
        for (int i = 0; i < size; ++i)
            hash = (hash ^ uchar(text[i])) * 16777619u;
        Slot &slot = slots_[hash & (kSlots - 1)];
        ++lookups_;
        if (slot.filled && slot.key.size() == size_t(size) && std::memcmp(slot.key.data(), text, size_t(size)) == 0) {
            ++hits_;
            return slot.value; // shares the string
        }
        QString value = QString::fromUtf8(text, size);
        if (lookups_ == kProbe && hits_ * 4 < lookups_) {
            enabled_ = false;
            slots_ = {};
            return value;
        }
        slot.key.assign(text, size_t(size));
        slot.value = value;
        slot.filled = true;
        return value;
    }

private:
    static constexpr int kLongest = 64;
    static constexpr size_t kSlots = 256;
    static constexpr int kProbe = 1024;
    struct Slot {
        std::string key;
        QString value;
        bool filled = false;
    };
    std::vector<Slot> slots_;
    int lookups_ = 0;
    int hits_ = 0;
    bool enabled_ = true;
};
