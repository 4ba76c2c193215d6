/*
 * Hands the command line to the packer; its result becomes the process exit code.
 */
#include "tools/assetpack/AssetPack.h"

int main(int argc, char** argv) { return AssetPack::Main(argc, argv); }
