#pragma once

// A configuration pack written and read with the bare libraries (nlohmann,
// libzip, OpenSSL's AES Crypt layers) on the same bytes as the program's own
// pack code: the baselines of the pack and upload benchmarks.
#include "panel_app/domain/json/json.h"

#include <QString>

#include <string>

namespace panel::bench {

void rawSave(const Json& config, const QString& path);

// The entry's text: OpenSSL's decryption and libzip's inflation, the work
// no reader of a pack can skip.
std::string rawDecryptInflate(const QString& path);

// The entry's text parsed by nlohmann.
Json rawLoad(const QString& path);

} // namespace panel::bench
