#pragma once

// Network helpers for the tests.
namespace TestNet {

// A port on 127.0.0.1 on which nothing listens (it did a moment ago, so nothing else will soon).
int closedPort();

} // namespace TestNet
