#pragma once
// The holder in which a decoded message reaches native listeners. A connection reuses one holder
// for every message: a listener that keeps the message keeps `data`, not the holder.
#include <memory>

#include <google/protobuf/message.h>

class NetMsgData {
 public:
  std::shared_ptr<google::protobuf::Message> data;
};
