/*
 * Requests GameNetWork's instance for NormalKey while the proxy is being constructed.
 */
#include "core/module/GameDataManagerProxy.h"

#include "net/GameNetWork.h"

GameDataManagerProxy::GameDataManagerProxy() : Proxy(ProxyName) { GameNetWork::GetInstance(GameNetWork::NormalKey); }
