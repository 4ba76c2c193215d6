#include <gtest/gtest.h>

#include "engine/runtime/Application.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  int result = RUN_ALL_TESTS();
  // Every test program ends as the host does: objects, network, workers, then script states.
  engine::Application::Shutdown();
  return result;
}
