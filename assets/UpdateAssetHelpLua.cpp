/*
 * Exposes UpdateAssetHelp to Lua as a component class, covering its static settings, its version
 * messages and the steps of the update. The message members have different protobuf types, so
 * Getter and Setter convert between those and the common Message pointer that Lua exchanges.
 * Coroutine steps and the enum state are wrapped in small lambdas, which leaves Lua with plain
 * calls and integers.
 */
#include "assets/AssetsBindings.h"
#include "assets/UpdateAssetHelp.h"
#include "engine/lua/Lua.h"

namespace {
using U = UpdateAssetHelp;
using Msg = std::shared_ptr<google::protobuf::Message>;

// The returned pointer shares ownership with the member, and a null member reaches Lua as a null
// Msg.
template <class R>
auto Getter(std::shared_ptr<R> U::*member) {
  return [member](U& u) -> Msg { return u.*member; };
}
template <class R>
auto Setter(std::shared_ptr<R> U::*member) {
  // The cast yields null for a message of another type, so such an assignment empties the member
  // instead of keeping its old value.
  return [member](U& u, Msg m) { u.*member = std::dynamic_pointer_cast<R>(m); };
}
}  // namespace

void BindUpdateAssetHelp(engine::lua::State& state) {
  using engine::lua::Class;
  // InitLocalVersionData and initResWebgl hand their coroutine to StartCoroutine on the same
  // object, so Lua gets no result back from either call.
  Class<U, engine::Component>(state, "UpdateAssetHelp")
      .StaticProperty("versionFileName", [] { return U::versionFileName; })
      .StaticProperty("versionDataFileName", [] { return U::versionDataFileName; })
      .StaticProperty("versionPreDataFileName", [] { return U::versionPreDataFileName; })
      .StaticField("updateType", &U::updateType)
      .StaticField("updateUrl", &U::updateUrl)
      .StaticMethod("GetAppVersionName", &U::GetAppVersionName)
      .Property("server", Getter(&U::server), Setter(&U::server))
      .Property("local", Getter(&U::local), Setter(&U::local))
      .Property("streamAsset", Getter(&U::streamAsset), Setter(&U::streamAsset))
      .Property("serverData", Getter(&U::serverData), Setter(&U::serverData))
      .Property("localData", Getter(&U::localData), Setter(&U::localData))
      .Property("streamAssetData", Getter(&U::streamAssetData), Setter(&U::streamAssetData))
      .Property("currVersion", +[](U& u) -> Msg { return u.currVersion(); })
      .Property("currResourceVersion", +[](U& u) -> Msg { return u.currResourceVersion(); })
      .Field("desFileDir", &U::desFileDir)
      .Field("cacheRoot", &U::cacheRoot)
      .Field("loadingUI", &U::loadingUI)
      .Property(
          "resRemoteState", +[](U& u) { return static_cast<int>(u.resRemoteState); },
          +[](U& u, int v) { u.resRemoteState = static_cast<UpdateAssetState>(v); })
      .Method("InitLocalVersionData", +[](U& u) { u.StartCoroutine(u.InitLocalVersionData()); })
      .Method("initResWebgl", +[](U& u) { u.StartCoroutine(u.initResWebgl()); })
      .Method("checkUpdate", &U::checkUpdate)
      .Method("startUpdateAsset", &U::startUpdateAsset)
      .Method("IsTestServer", &U::IsTestServer);
}
