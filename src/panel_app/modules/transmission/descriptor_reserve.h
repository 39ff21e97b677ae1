#pragma once

#include <vector>

namespace panel {

// Descriptors held open (on /dev/null) for a use that must not fail for
// want of them when the links have taken every other one the process may
// open: the panel's reception of an uploaded file. They are let go just
// before each step of that use that opens one (a Room, on the window's
// thread, so that no link can take them meanwhile) and taken again after it.
class DescriptorReserve {
public:
    // Lets the reserve go for the room's life: what opens meanwhile takes
    // its place. A null reserve makes no room.
    class Room {
    public:
        explicit Room(DescriptorReserve* reserve);
        ~Room();
        Room(const Room&) = delete;
        Room& operator=(const Room&) = delete;

    private:
        DescriptorReserve* m_reserve;
    };

    explicit DescriptorReserve(int count);
    ~DescriptorReserve();
    DescriptorReserve(const DescriptorReserve&) = delete;
    DescriptorReserve& operator=(const DescriptorReserve&) = delete;

    // Closes every held descriptor, for the use to open its own.
    void release();
    // Opens descriptors again up to the count, as many as the process may.
    void retake();
    int held() const { return static_cast<int>(m_descriptors.size()); }

private:
    int m_count;
    std::vector<int> m_descriptors;
};

} // namespace panel
