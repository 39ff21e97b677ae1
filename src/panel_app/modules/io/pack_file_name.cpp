/*
 * Judges a name, given without its folders, by its text alone.
 */
#include "panel_app/modules/io/pack_file_name.h"

namespace panel {

bool PackFileName::isChoosable(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".orvane")) && !fileName.startsWith(QLatin1String("._"));
}

} // namespace panel
