// Load for lettrivex-render --serve: C clients on loopback, each sending the
// same POST /render back to back over its own connection, for at most S
// seconds and at most R requests in all; then one line of figures.
//
// Usage: lettrivex-service-load PORT CLIENTS SECONDS MAX_REQUESTS QUERY [PROJECT.art]
// Prints: requests, requests per second, median and 99th-percentile latency
// (ms), errors (any answer but 200, or no answer).
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fputs("usage: lettrivex-service-load PORT CLIENTS SECONDS MAX_REQUESTS QUERY [PROJECT.art]\n", stderr);
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int clients = std::clamp(std::atoi(argv[2]), 1, 256);
    const double seconds = std::clamp(std::atof(argv[3]), 0.1, 600.0);
    const long maxRequests = std::max(1L, std::atol(argv[4]));
    const std::string target = std::string("/render") + argv[5];
    std::string project;
    if (argc > 6) {
        std::ifstream in(argv[6], std::ios::binary);
        project.assign(std::istreambuf_iterator<char>(in), {});
    }

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::atomic<long> issued{0};
    std::atomic<long> errors{0};
    std::mutex lock;
    std::vector<double> latencies;

    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_read_timeout(60, 0);
            std::vector<double> mine;
            while (Clock::now() < end && issued.fetch_add(1) < maxRequests) {
                const auto sent = Clock::now();
                const auto result = client.Post(target.c_str(), project, "text/plain");
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                if (!result || result->status != 200)
                    ++errors;
            }
            std::lock_guard guard(lock);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    for (std::thread& t : threads)
        t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) {
        return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, size_t(q * latencies.size()))];
    };
    std::printf("requests %zu  per_second %.1f  median_ms %.1f  p99_ms %.1f  errors %ld\n", latencies.size(),
                double(latencies.size()) / elapsed, at(0.5), at(0.99), errors.load());
    return errors.load() == 0 ? 0 : 1;
}
