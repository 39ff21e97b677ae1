#pragma once

#include <QtGlobal>

namespace panel {

// While it lives, no image decoder (Qt's own, and those they call for the
// pictures inside theirs: the PNG inside an ICO, an SVG's inline images)
// allocates a picture of more than `maxPixels` at four bytes a pixel,
// whatever the container's header said. Qt's limit is one for the whole
// program; everything decodes on the window's thread, so it is set around
// one decode and put back after. It also tells whether Qt refused a
// picture for the limit, which its reader reports as any broken file.
class DecodeAllocationLimit {
public:
    explicit DecodeAllocationLimit(qint64 maxPixels);
    ~DecodeAllocationLimit();
    DecodeAllocationLimit(const DecodeAllocationLimit&) = delete;
    DecodeAllocationLimit& operator=(const DecodeAllocationLimit&) = delete;

    // A decoder refused a picture for its size while this limit stood.
    bool refused() const;

private:
    int m_previousLimit;
    int m_previousRefusals;
};

} // namespace panel
