// Identity without passwords: a new name gets 32 random bytes (libsodium's randombytes_buf) that
// only the player's client keeps; the server stores a hash of them and compares in constant time.
//
// The hash is BLAKE2b (crypto_generichash, 32 bytes, keyed with a fixed label that keeps these
// hashes apart from any other use of the function). A slow password hash (crypto_pwhash) exists
// to make guessing a human's password expensive; a secret of 256 random bits cannot be guessed
// at any speed, so a fast hash protects it as well, and every sign-in costs microseconds instead of
// a password hash's tens of megabytes and milliseconds, which a crowd of strangers signing in
// could otherwise turn against the server. A stolen database still reveals no secret.
#pragma once
#include <cstdint>
#include <string>

#include "lobby/protocol.h"

namespace quarvel::server {

// Starts libsodium (once); false when it cannot, and then no secret may be made.
bool InitIdentity();
lobby::Secret NewSecret();
// The stored form: "b2:" and 64 hexadecimal digits.
std::string HashSecret(const lobby::Secret& secret);
// A random number, never 0 (a set's token, its seed).
uint64_t RandomNumber();
// Overwrites a secret the server no longer needs, so no copy lingers in its memory.
void Wipe(lobby::Secret& secret);
// Whether the secret is the one the stored hash was made from; false for a damaged hash.
bool SecretMatches(const lobby::Secret& secret, const std::string& stored);

}  // namespace quarvel::server
