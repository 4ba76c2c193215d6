// The Lua start: an archive of a few hundred scripts (about 1 MB, using no binding) unscrambled
// and unpacked, the main state created over its frames with its modules and the system's
// bindings, "Main.lua" run and Main.Start called, beside the same steps by hand with libzip and
// the bare Lua C API.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/AssetBundleEncrypt.h"
#include "core/lua/CustomLuaLoader.h"
#include "core/base/LuaMainState.h"
#include "core/lua/LuaMain.h"
#include "core/startup/LuaBindings.h"
#include "engine/lua/Lua.h"
#include "engine/lua/LuaModules.h"
#include "engine/runtime/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/zip/ZipArchive.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Must equal the literal 300 in the loop of kMain, since both benchmarks compare the count seen by
// Main.Start with this value and stop with an error when they differ.
constexpr int kModules = 300;
constexpr int kFunctionsPerModule = 24;

// One script module of about 3.4 KB: a table of small functions and some data.
std::string ModuleSource(int index) {
  std::string s = "-- generated module " + std::to_string(index) + "\nlocal M = { id = " + std::to_string(index) +
                  ", names = {} }\n";
  for (int f = 0; f < kFunctionsPerModule; ++f) {
    std::string n = std::to_string(f);
    s += "function M.step" + n + "(a, b)\n  local t = { a = a, b = b, k = \"value " + n +
         "\" }\n  if a > b then return t.a - t.b else return t.b - t.a + " + n + " end\nend\n";
    // Lua lists start at 1, so step0 goes to names[1] and step23 to names[24].
    s += "M.names[" + std::to_string(f + 1) + "] = \"step" + n + "\"\n";
  }
  // Modules is one global table shared by the scripts, created by whichever runs first. Indices 1
  // to 300 leave no gap, so #Modules in Main.Start is 300. The returned M becomes the result of
  // require.
  s += "Modules = Modules or {}\nModules[" + std::to_string(index) + "] = M\nreturn M\n";
  return s;
}

// Started is set inside Main.Start and not by the chunk itself, so its value shows both that the
// modules ran and that Start was called afterwards.
const char* kMain = R"(
for i = 1, 300 do require("Mods/Mod" .. i) end
Main = {}
function Main.Start(isDebug) Started = #Modules end
)";

// "Lua.txt" as the packer makes it: a zip of the sources, scrambled from byte 4096.
const Bytes& Archive() {
  // Built once, on the first call. Both benchmarks take a copy, because unscrambling works on the
  // bytes in place and the next iteration needs them scrambled again.
  static const Bytes archive = [] {
    AssetBundleEncrypt::ApplyBundleHead();
    engine::ZipWriter zw;
    // The length stops before the terminating zero, which must not become part of the script.
    zw.Add("Main.lua", Bytes(kMain, kMain + std::char_traits<char>::length(kMain)));
    for (int i = 1; i <= kModules; ++i) {
      std::string src = ModuleSource(i);
      zw.Add("Mods/Mod" + std::to_string(i) + ".lua", Bytes(src.begin(), src.end()));
    }
    Bytes zip = zw.Finish();
    AssetBundleEncrypt::EncryptZip(zip, CustomLuaLoader::kScrambleStart);
    return zip;
  }();
  return archive;
}

// What Main.Start saw: the number of modules that ran.
int StartedModules(lua_State* L) {
  // An unset Started reads as nil, which lua_tointeger turns into 0, so a start that never reached
  // Main.Start fails the comparison with kModules. The pop leaves the stack as it was found.
  lua_getglobal(L, "Started");
  int n = static_cast<int>(lua_tointeger(L, -1));
  lua_pop(L, 1);
  return n;
}

void BM_LuaColdStart(benchmark::State& st) {
  engine::Application::UseVirtualClock(1.0 / 30);
  LuaMain::registerBindings = &LuaBindings::Bind;
  LuaMain::loadArchive = nullptr;
  Bytes held;
  bool holding = false;
  // Both hooks capture locals of this function by reference, so they have to be cleared before it
  // returns. A null result tells the loader that no archive is held.
  CustomLuaLoader::archiveData = [&]() -> Bytes* { return holding ? &held : nullptr; };
  CustomLuaLoader::disposeArchiveData = [&] {
    holding = false;
    held.clear();
  };
  int frames = 0;
  for (auto _ : st) {
    // Refilled for each iteration, since the dispose hook empties it. The copy is timed here as it
    // is in the baseline.
    held = Archive();
    holding = true;
    bool done = false;
    engine::GameObject* go = engine::GameObject::Create("LMainApp");
    LuaMain* host = go->AddComponent<LuaMain>();
    host->fnInitDone = [&] { done = true; };
    int n = 0;
    // The limit of 100 frames ends a start that never reports completion. Testing done afterwards,
    // not n, still accepts one that finishes in the hundredth frame.
    while (!done && n < 100) {
      engine::Application::RunFrame();
      ++n;
    }
    if (!done) {
      st.SkipWithError("the Lua start did not finish");
      break;
    }
    frames = n;
    // Read while the host still exists, before it is destroyed below.
    if (StartedModules(LuaMainState::instance()->L()) != kModules) {
      st.SkipWithError("Main.lua did not run every module");
      break;
    }
    engine::Destroy(go);
    // This frame belongs to the timed iteration but not to the reported count, which was stored
    // above.
    engine::Application::RunFrame();
  }
  // The frame count of the last finished start, not a sum or an average.
  st.counters["frames"] = frames;
  CustomLuaLoader::archiveData = nullptr;
  CustomLuaLoader::disposeArchiveData = nullptr;
  LuaMain::registerBindings = nullptr;
}
BENCHMARK(BM_LuaColdStart)->Unit(benchmark::kMillisecond);

using Files = std::unordered_map<std::string, std::string>;

// package.loaders entry over the unpacked files (upvalue 1: the map).
int Searcher(lua_State* L) {
  // Light userdata is a bare pointer that Lua neither owns nor keeps alive, so the map must
  // outlive the state.
  auto* files = static_cast<Files*>(lua_touserdata(L, lua_upvalueindex(1)));
  std::string name = luaL_checkstring(L, 1);
  auto it = files->find(name + ".lua");
  if (it == files->end()) {
    // By the Lua 5.1 loader protocol a returned string means "not found": require adds it to its
    // error text and tries the next loader.
    lua_pushstring(L, ("\n\tno file " + name).c_str());
    return 1;
  }
  // The "@" marks the chunk name as a file name, so messages read like "Mods/Mod1.lua:3:".
  std::string chunk = "@" + it->first;
  if (luaL_loadbuffer(L, it->second.data(), it->second.size(), chunk.c_str()) != 0) return lua_error(L);
  return 1;
}

// The zero passed for the buffer source leaves ownership of the bytes with the caller. Opening
// takes over the source only on success, hence the explicit free on failure, which yields an empty
// map.
Files Unpack(Bytes& bytes) {
  Files files;
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
  zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
  if (!za) {
    if (src) zip_source_free(src);
    zip_error_fini(&err);
    return files;
  }
  zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    if (zip_stat_index(za, i, 0, &stat) != 0) continue;
    std::string content(stat.size, '\0');
    zip_file_t* f = zip_fopen_index(za, i, 0);
    if (!f) continue;
    zip_fread(f, content.data(), stat.size);
    zip_fclose(f);
    files.emplace(stat.name, std::move(content));
  }
  zip_close(za);
  zip_error_fini(&err);
  return files;
}

void BM_LuaColdStart_Baseline(benchmark::State& st) {
  for (auto _ : st) {
    Bytes bytes = Archive();
    AssetBundleEncrypt::UnEncryptZip(bytes, CustomLuaLoader::kScrambleStart);
    Files files = Unpack(bytes);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    const std::pair<const char*, lua_CFunction> modules[] = {
        {"pb", engine::lua::luaopen_pb},           {"struct", engine::lua::luaopen_struct},
        {"lpeg", luaopen_lpeg},                    {"protobuf_c", engine::lua::luaopen_protobuf_c},
        {"socket.core", luaopen_socket_core},      {"cjson", luaopen_cjson},
        {"cjson.safe", luaopen_cjson_safe},
    };
    // Calls each opener as require would, with the module name as its single argument, and drops
    // the results.
    for (const auto& [name, open] : modules) {
      lua_pushcfunction(L, open);
      lua_pushstring(L, name);
      lua_call(L, 1, 0);
    }
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    lua_pushlightuserdata(L, &files);
    lua_pushcclosure(L, Searcher, 1);
    // With the closure on top, -2 is the loaders table. After the four stock loaders of Lua 5.1
    // the searcher lands in slot 5, so it is asked last.
    lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2)) + 1);
    lua_pop(L, 2);
    const std::string& main = files["Main.lua"];
    // The short circuit runs the chunk only if it compiled. Either failure leaves its message on
    // the stack, which has to be read before lua_close frees it.
    if (luaL_loadbuffer(L, main.data(), main.size(), "@Main.lua") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
      st.SkipWithError(lua_tostring(L, -1));
      lua_close(L);
      break;
    }
    lua_getglobal(L, "Main");
    lua_getfield(L, -1, "Start");
    lua_pushboolean(L, 0);
    if (lua_pcall(L, 1, 0, 0) != 0) {
      st.SkipWithError(lua_tostring(L, -1));
      lua_close(L);
      break;
    }
    if (StartedModules(L) != kModules) {
      st.SkipWithError("Main.lua did not run every module");
      lua_close(L);
      break;
    }
    lua_close(L);
  }
}
BENCHMARK(BM_LuaColdStart_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace
