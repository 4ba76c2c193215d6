#include "net/NetWork.h"

#include <exception>

#include "core/base/LogEnableVars.h"
#include "engine/runtime/Debug.h"

using engine::Debug;

NetWork::NetWork() = default;

NetWork::~NetWork() {
  // The socket is dropped quietly with its component.
  if (ws) {
    ws->onMessage = nullptr;
    ws->onClose = nullptr;
    ws->onError = nullptr;
    ws->onOpen = nullptr;
  }
}

void NetWork::Connect(const std::string& addr) {
  if (ws) DisposeWS();
  address = addr;
  Debug::Log("ws connect : " + address);
  ws = std::make_unique<engine::WebSocket>(address);
  ws->SetMaxMessageBytes(maxMessageBytes());
  ws->onMessage = [this](engine::WebSocket&, const engine::WebSocketMessage& m) { Socket_OnMessage(m); };
  ws->onClose = [this](engine::WebSocket&, uint16_t code, const std::string& reason) { Socket_OnClose(code, reason); };
  ws->onError = [this](engine::WebSocket&, const std::string& text) { Socket_OnError(text); };
  ws->onOpen = [this](engine::WebSocket&) { Socket_OnOpen(); };
  ws->ConnectAsync();
}

void NetWork::Dispose() { DisposeWS(); }

void NetWork::OnNetEventDispatcher(const std::vector<uint8_t>&) {}

void NetWork::DisposeWS() {
  if (!ws) return;
  ws->onMessage = nullptr;
  ws->onClose = nullptr;
  ws->onError = nullptr;
  ws->onOpen = nullptr;
  ws->CloseAsync();
  // The client finishes the close in the background and raises nothing more.
  ws.reset();
  Debug::Log("DisposeWS this.address : " + address);
  address = "";
}

std::size_t NetWork::maxMessageBytes() { return CLIENT_WS_MAX_MESSAGE_BYTES; }

NetWork::StreamPtr NetWork::CreateByteStream() { return objectPoolStream.CreateObject(); }

void NetWork::SendMessage() {
  if (!ws || !ws->isOpen()) return;
  while (!cacheSendQueue.empty()) {
    StreamPtr frame = std::move(cacheSendQueue.front());
    cacheSendQueue.pop_front();
    std::vector<uint8_t> bytes = frame->ToArray();
    frame->Clear();
    objectPoolStream.RecoverObject(std::move(frame));
    ws->SendAsync(std::move(bytes));
  }
}

void NetWork::Socket_OnOpen() {
  Debug::Log("Connected: " + address);
  if (onConnect) onConnect();
}

void NetWork::Socket_OnClose(uint16_t statusCode, const std::string& reason) {
  Debug::Log("Socket Connect Close : " + address);
  Debug::Log("Socket Closed : StatusCode: " + std::to_string(statusCode) + ", Reason: " + reason);
  if (onClose) onClose();
}

void NetWork::Socket_OnError(const std::string& text) {
  if (text.find("Unable to connect") != std::string::npos) {
    Debug::Log("Socket Connect Error : " + address + ", info : " + text);
    if (onConnectFailed) onConnectFailed();
  } else {
    if (text.rfind("WebSocket message over the size limit", 0) == 0)
      Debug::LogError("Socket message dropped: a game-server message was longer than " + std::to_string(maxMessageBytes()) +
                      " bytes (the build setting CLIENT_WS_MAX_MESSAGE_BYTES); the connection to " + address +
                      " was closed with 1009");
    Debug::Log("Socket IO Error : " + address + ", info : " + text);
    if (onIOError) onIOError();
  }
}

void NetWork::Socket_OnMessage(const engine::WebSocketMessage& message) {
  if (message.isBinary()) {
    if (LogEnableVars::enableNetLog) {
      // The data's text form is its type name, as the platform writes a byte array: the bytes
      // themselves stay out of the log.
      Debug::Log("Socket Receive Bytes (" + std::to_string(message.data.size()) + "): System.Byte[]");
    }
    // A frame that fails (a payload that does not decode, a script error) is logged and ends
    // there; the next frame is handled as usual.
    try {
      OnNetEventDispatcher(message.data);
    } catch (const std::exception& e) {
      Debug::LogException(e.what());
    }
  } else {
    Debug::Log("Receive: " + message.text());
  }
}
