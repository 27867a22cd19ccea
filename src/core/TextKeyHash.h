#pragma once
// Hashing for the small caches the line and grid code asks on every cell:
// field spellings and repeated cell texts. QHash seeds its string hashes, and
// the seeded hash of a short string costs about a hundred nanoseconds on some
// processors, more than the work the cache saves. These caches hold a handful
// of keys that come from the program's own layouts and cells, so they hash
// without the seed.

#include <QHashFunctions>
#include <QString>

#include <unordered_map>

struct TextKeyHash {
    size_t operator()(const QString& key) const noexcept { return qHash(QStringView(key), 0); }
};

// A map from short texts to their answers, keyed as spelled.
template <typename T>
using TextKeyMap = std::unordered_map<QString, T, TextKeyHash>;
