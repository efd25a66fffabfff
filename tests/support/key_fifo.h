// Key presses into a host root's key FIFO (ROOT/dev/input/event6), as the keypad sends them.
#pragma once
#include "platform/dd_keyboard.h"
#include <string>

class KeyFifo
{
  public:
    // Opens the FIFO for writing; waits (at most about 10 s) for the program's key reader.
    explicit KeyFifo(const std::string& root);
    ~KeyFifo();
    KeyFifo(const KeyFifo&) = delete;
    KeyFifo& operator=(const KeyFifo&) = delete;
    bool ok() const { return m_fd >= 0; }
    // One input event: value 1 press, 0 release.
    bool send(DKEY_ID key, int value);
    bool press(DKEY_ID key) { return send(key, 1); }
    bool release(DKEY_ID key) { return send(key, 0); }
    // A press and its release in one write: the program sees the key down for one poll, so
    // a slow machine can never hold it long enough to repeat.
    bool tap(DKEY_ID key);

  private:
    int m_fd = -1;
};
