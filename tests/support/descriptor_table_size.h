#pragma once

namespace panel::test {

// How many descriptors this process's table holds now (its "FDSize"), -1
// when the system does not say.
long descriptorTableSize();

} // namespace panel::test
