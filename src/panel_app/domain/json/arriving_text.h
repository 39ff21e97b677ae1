#pragma once

#include <QByteArray>

#include <condition_variable>
#include <exception>
#include <mutex>

namespace panel {

// A UTF-8 text written by one thread while another reads it: a pack's
// entry as it inflates, read by the JSON reader, which need not wait for
// the whole text. The reader sees only bytes that have arrived and are
// valid UTF-8. A text that is not valid UTF-8, or that outgrows the room
// reserved for it (its buffer then moves), has to be read again whole once
// it has ended: the reader is told so by Restart.
class ArrivingText {
public:
    // Thrown to the reader: the text must be read again from its start,
    // once it has ended.
    struct Restart {};

    ArrivingText() = default;
    // A text that has arrived whole.
    explicit ArrivingText(QByteArray whole);
    ArrivingText(const ArrivingText&) = delete;
    ArrivingText& operator=(const ArrivingText&) = delete;

    // The writer's side. Room for `size` bytes, kept in place while read.
    void reserve(qsizetype size);
    // How many bytes fit before the buffer would move.
    qsizetype room() const { return m_text.capacity() - m_text.size(); }
    // The text so far, for the writer to write at its end: grow it within
    // room(), write, shrink it to what was written, then arrived(). Grown
    // past its room, the text moves, and its reader starts again.
    QByteArray& text() { return m_text; }
    // The bytes written into text() so far can be read, handed over a
    // mebibyte or more at a time (and the rest at the end).
    void arrived();
    // Before the text outgrows its room: what the reader has keeps its place.
    void moving();
    // No more bytes come; `failure` is why, if the writer failed.
    void end(std::exception_ptr failure = nullptr);

    // The reader's side, one thread.
    struct Arrived {
        const char* data;
        // The bytes that can be read, from data.
        qsizetype size;
        // Whether they are the whole text.
        bool whole;
    };
    // Waits until more than `beyond` bytes can be read, or the text has
    // ended. Throws Restart if it moved or is not valid UTF-8.
    Arrived waitBeyond(qsizetype beyond);

    // Once ended (waits for it): the writer's failure, if it failed.
    std::exception_ptr ended();
    // Once ended: whether the whole text can be read as it arrived.
    bool readable();
    // Once ended: the whole text.
    QByteArray whole() const { return m_text; }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QByteArray m_text;
    // Where the reader reads, and the bytes that have arrived there.
    const char* m_data = nullptr;
    qsizetype m_arrived = 0;
    bool m_ended = false;
    bool m_moved = false;
    std::exception_ptr m_failure;
    // The reader's own: what it has seen valid, or found not to be.
    qsizetype m_valid = 0;
    bool m_endSeen = false;
    bool m_notUtf8 = false;
    // The text left in place for its reader after a move.
    QByteArray m_left;
};

} // namespace panel
