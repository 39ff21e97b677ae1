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

// The entry's text: OpenSSL's decryption and libzip's inflation, the work
// no reader of a pack can skip, the digest and the cipher fetched from the
// provider once for the process, as the program does.
std::string rawDecryptInflate(const QString& path);

// The entry's text parsed by nlohmann as a reader must: within the reading
// bounds of JsonText (the depth, the values, the entries of one list or
// object; past one it throws), a byte list under a byte list key read as
// one binary value, as the program reads an image.
Json rawRead(const QString& path);
// The same into nlohmann's plain json, whose objects find a key through a
// tree, not by a search from their first key as the ordered one does.
nlohmann::json rawReadKeyed(const QString& path);

} // namespace panel::bench
