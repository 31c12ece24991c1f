// A small browser program that stands in for the game on the page until the game links: it
// proves the link flags and the pieces the browser build relies on. It draws with WebGL2 (context
// from the HTML5 API, or from EGL with ?egl in the address), reads an asset from the preloaded
// files, catches a JSON parse error, steps a Bullet world, tells whether threads exist, and counts
// its runs in a file kept in IndexedDB. Each result is one "probe: NAME ok|FAILED ..." line; "probe: done" ends them.
#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <btBulletDynamicsCommon.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>
#include <string>

namespace {

int frames = 0;

void Report(const char* name, bool ok, const std::string& detail = "") {
    std::printf("probe: %s %s%s%s\n", name, ok ? "ok" : "FAILED", detail.empty() ? "" : " ", detail.c_str());
}

bool StartHtml5Gl() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.antialias = EM_TRUE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) return false;
    return emscripten_webgl_make_context_current(context) == EMSCRIPTEN_RESULT_SUCCESS;
}

bool StartEglGl() {
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return false;
    const EGLint configAttributes[] = {EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 16,
                                       EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) return false;
    EGLSurface surface = eglCreateWindowSurface(display, config, 0, nullptr);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT) return false;
    return eglMakeCurrent(display, surface, surface, context);
}

void Gl(bool useEgl) {
    bool ok = useEgl ? StartEglGl() : StartHtml5Gl();
    const char* version = ok ? reinterpret_cast<const char*>(glGetString(GL_VERSION)) : nullptr;
    Report(useEgl ? "webgl2-egl" : "webgl2-html5", ok && version, version ? version : "");
}

void Assets() {
    std::ifstream in("/assets/project.json");
    nlohmann::json project = nlohmann::json::parse(in, nullptr, false);
    Report("preloaded-assets", !project.is_discarded() && project.is_object(),
           std::to_string(project.is_object() ? project.size() : 0) + " keys in project.json");
}

void Exceptions() {
    try {
        (void)nlohmann::json::parse("{ not json");
        Report("exceptions", false, "no parse error thrown");
    } catch (const nlohmann::json::parse_error&) {
        Report("exceptions", true, "caught a parse error");
    }
}

void Physics() {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));
    btSphereShape sphere(0.5f);
    btVector3 inertia;
    sphere.calculateLocalInertia(1.0f, inertia);
    btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(0, 10, 0)));
    btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(1.0f, &motion, &sphere, inertia));
    world.addRigidBody(&body);
    for (int i = 0; i < 50; ++i) world.stepSimulation(0.02f, 1, 0.02f);
    float y = body.getWorldTransform().getOrigin().y();
    world.removeRigidBody(&body);
    // One second of free fall from 10 m: about 5 m down.
    Report("bullet", y > 4.0f && y < 6.0f, "height after 1 s " + std::to_string(y));
}

// Without -pthread the browser build has no threads: std::thread throws, and std::async with
// launch::async (which would block the page for good here) cannot run a task beside the frame loop.
void Threads() {
    try {
        std::thread thread([] {});
        thread.join();
        Report("threads", true, "a thread ran");
    } catch (const std::system_error& error) {
        std::printf("probe: threads absent (%s)\n", error.what());
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void ProbeSaved() {
    std::error_code ec;
    std::filesystem::create_directories("/data", ec);
    int runs = 0;
    {
        std::ifstream in("/data/runs.txt");
        in >> runs;
    }
    {
        std::ofstream out("/data/runs.txt");
        out << runs + 1;
    }
    Report("idbfs", true, "run " + std::to_string(runs + 1) + " of this browser profile");
    // Written to IndexedDB; the page reports "probe: done" when the sync ends.
    EM_ASM(FS.syncfs(false, function(error) {
        if (error) out("probe: idbfs-sync FAILED " + error);
        else out("probe: idbfs-sync ok");
        out("probe: done");
    }););
}

void Frame() {
    ++frames;
    // A slow colour cycle: a canvas that is not black shows the loop runs.
    float t = static_cast<float>(frames % 240) / 240.0f;
    glClearColor(0.15f + 0.5f * t, 0.45f, 0.75f - 0.5f * t, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

int main() {
    bool useEgl = EM_ASM_INT({ return new URLSearchParams(location.search).has("egl") ? 1 : 0; });
    Gl(useEgl != 0);
    Assets();
    Exceptions();
    Physics();
    Threads();
    // Saved files: /data is IndexedDB-backed; its stored contents are loaded before the count is read.
    EM_ASM({
        FS.mkdir("/data");
        FS.mount(IDBFS, {}, "/data");
        FS.syncfs(true, function(error) {
            if (error) out("probe: idbfs-load FAILED " + error);
            Module.ccall("ProbeSaved", null, [], []);
        });
    });
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
