#pragma once
// Scene switching (placeholder under its final name: only the busy flag that the downloaders
// and the error reporter read).

class GameScene {
 public:
  static GameScene* instance() {
    static GameScene ins;
    return &ins;
  }
  // A scene switch is running.
  bool isBusy = false;
};
