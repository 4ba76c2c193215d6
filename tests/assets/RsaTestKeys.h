#pragma once
// RSA key pairs for tests, in the XML key-value form of the login encryption.
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <string>
#include <utility>
#include <vector>

namespace assettest {

// A fresh RSA key pair in the XML key-value form: the public key and the private key.
inline std::pair<std::string, std::string> MakeXmlKeys(int bits) {
  EVP_PKEY* key = EVP_RSA_gen(bits);
  EXPECT_TRUE(key);
  auto b64 = [&](const char* param) {
    BIGNUM* bn = nullptr;
    EXPECT_EQ(EVP_PKEY_get_bn_param(key, param, &bn), 1) << param;
    std::vector<unsigned char> bytes(BN_num_bytes(bn));
    BN_bn2bin(bn, bytes.data());
    BN_free(bn);
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    out.resize(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size())));
    return out;
  };
  auto tag = [&](const char* t, const char* param) { return std::string("<") + t + ">" + b64(param) + "</" + t + ">"; };
  std::string pub = tag("Modulus", OSSL_PKEY_PARAM_RSA_N) + tag("Exponent", OSSL_PKEY_PARAM_RSA_E);
  std::string priv = pub + tag("P", OSSL_PKEY_PARAM_RSA_FACTOR1) + tag("Q", OSSL_PKEY_PARAM_RSA_FACTOR2) +
                     tag("DP", OSSL_PKEY_PARAM_RSA_EXPONENT1) + tag("DQ", OSSL_PKEY_PARAM_RSA_EXPONENT2) +
                     tag("InverseQ", OSSL_PKEY_PARAM_RSA_COEFFICIENT1) + tag("D", OSSL_PKEY_PARAM_RSA_D);
  EVP_PKEY_free(key);
  return {"<RSAKeyValue>" + pub + "</RSAKeyValue>", "<RSAKeyValue>" + priv + "</RSAKeyValue>"};
}

}  // namespace assettest
