#pragma once

// A configuration pack written and read with the bare libraries (nlohmann,
// libzip, OpenSSL's AES Crypt layers) on the same bytes as the program's own
// pack code: the baselines of the pack and upload benchmarks.
#include "panel_app/domain/json/json.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <string>

namespace panel::bench {

void rawSave(const Json& config, const QString& path);

// How the digest and the cipher are found: fetched from the provider once
// for the process, as the program does, or looked up at every use, as the
// built-in EVP_sha256() and EVP_aes_256_cbc() do (the floors before).
enum class Lookup { once, everyUse };

// The entry's text: OpenSSL's decryption and libzip's inflation, the work
// no reader of a pack can skip.
std::string rawDecryptInflate(const QString& path, Lookup lookup = Lookup::once);

// The entry's text parsed by nlohmann as a reader must: within the reading
// bounds of JsonText (the depth, the values, the entries of one list or
// object; past one it throws), a byte list under a byte list key read as
// one binary value, as the program reads an image.
Json rawRead(const QString& path);
// The same into nlohmann's plain json, whose objects find a key through a
// tree, not by a search from their first key as the ordered one does.
nlohmann::json rawReadKeyed(const QString& path);

// The floor of the reads as measured before: the algorithms looked up at
// every use, the text parsed whole with no bound, a value for every byte.
Json rawLoadBefore(const QString& path);

} // namespace panel::bench
