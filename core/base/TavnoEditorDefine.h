#pragma once
// Platform flags read and written by the scripts.

class TavnoEditorDefine {
 public:
  static inline bool tavnoEditor = false;
  static inline bool tavnoEditorWin = false;
  static inline bool tavnoEditorOsx = false;
  static inline bool tavnoIos = false;
  static inline bool tavnoAndroid = true;
  static inline bool tavnoWebgl = false;
  static inline bool tavnoWechat = false;
};
