/*
 * Construction asks for the NormalKey connection and ignores the returned value.
 */
#include "core/window/SysTipModuleProxy.h"

#include "net/GameNetWork.h"

SysTipModuleProxy::SysTipModuleProxy() : Proxy(Name) { GameNetWork::GetInstance(GameNetWork::NormalKey); }
