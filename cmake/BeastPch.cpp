// The translation unit that makes the Boost.Beast and Asio precompiled header.
