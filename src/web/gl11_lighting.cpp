// OpenGL 1.1 vertex lighting over Emscripten's legacy-GL emulation: see
// gl11_lighting.h for what it supplies and why. Compiled without the renaming
// macros, so the gl* calls here are the emulation's own.
#define TEATABLE_GL11_LIGHTING_IMPLEMENTATION
#include "gl11_lighting.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLights = 8;

struct Vec3 {
    float x, y, z;
};

struct Rgba {
    float r, g, b, a;
};

Rgba operator*(const Rgba& p, const Rgba& q) { return {p.r * q.r, p.g * q.g, p.b * q.b, p.a}; }

void addScaled(Rgba& sum, const Rgba& c, float k) {
    sum.r += c.r * k;
    sum.g += c.g * k;
    sum.b += c.b * k;
}

float dot(const Vec3& p, const Vec3& q) { return p.x * q.x + p.y * q.y + p.z * q.z; }

Vec3 normalised(const Vec3& v) {
    const float length = std::sqrt(dot(v, v));
    if (length == 0.0F) {
        return v;
    }
    return {v.x / length, v.y / length, v.z / length};
}

struct Light {
    bool enabled;
    Rgba ambient, diffuse, specular;
    float position[4];  // eye coordinates, taken through the model-view matrix when set
};

struct Material {
    Rgba ambient, diffuse, specular, emission;
    float shininess;
};

// GL's initial state.
struct State {
    bool lighting = false;
    bool colourMaterial = false;
    bool normalize = false;
    GLenum colourMaterialMode = GL_AMBIENT_AND_DIFFUSE;
    Rgba globalAmbient = {0.2F, 0.2F, 0.2F, 1.0F};
    Material material = {{0.2F, 0.2F, 0.2F, 1.0F},
                         {0.8F, 0.8F, 0.8F, 1.0F},
                         {0.0F, 0.0F, 0.0F, 1.0F},
                         {0.0F, 0.0F, 0.0F, 1.0F},
                         0.0F};
    Light lights[kLights] = {};
    Rgba colour = {1.0F, 1.0F, 1.0F, 1.0F};
    Vec3 normal = {0.0F, 0.0F, 1.0F};
    bool inBegin = false;
    float modelView[16] = {};    // column-major, fetched at glBegin
    float normalMatrix[9] = {};  // inverse transpose of the upper 3x3, row-major

    State() {
        for (int i = 0; i < kLights; ++i) {
            const float d = i == 0 ? 1.0F : 0.0F;  // LIGHT0 alone starts white
            lights[i] = {false,
                         {0.0F, 0.0F, 0.0F, 1.0F},
                         {d, d, d, 1.0F},
                         {d, d, d, 1.0F},
                         {0.0F, 0.0F, 1.0F, 0.0F}};
        }
    }
};

State& state() {
    static State s;
    return s;
}

bool* trackedCap(GLenum cap) {
    State& s = state();
    switch (cap) {
        case GL_LIGHTING:
            return &s.lighting;
        case GL_COLOR_MATERIAL:
            return &s.colourMaterial;
        case GL_NORMALIZE:
            return &s.normalize;
        default:
            if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + kLights) {
                return &s.lights[cap - GL_LIGHT0].enabled;
            }
            return nullptr;
    }
}

Rgba rgba(const GLfloat* p) { return {p[0], p[1], p[2], p[3]}; }

// The upper 3x3 of a column-major 4x4, inverted and transposed, row-major:
// what carries object normals into eye coordinates.
void normalMatrixOf(const float* m, float* out) {
    const float a = m[0], b = m[4], c = m[8];
    const float d = m[1], e = m[5], f = m[9];
    const float g = m[2], h = m[6], i = m[10];
    // clang-format off
    const float co[9] = {e * i - f * h, f * g - d * i, d * h - e * g,
                         c * h - b * i, a * i - c * g, b * g - a * h,
                         b * f - c * e, c * d - a * f, a * e - b * d};
    // clang-format on
    const float det = a * co[0] + b * co[1] + c * co[2];
    const float k = det == 0.0F ? 0.0F : 1.0F / det;
    // inverse = adjugate / det = cofactors transposed / det; its transpose is
    // the cofactor matrix / det.
    for (int n = 0; n < 9; ++n) {
        out[n] = co[n] * k;
    }
}

Rgba litColour(const State& s, const Vec3& vertex) {
    const float* m = s.modelView;
    const Vec3 eye = {m[0] * vertex.x + m[4] * vertex.y + m[8] * vertex.z + m[12],
                      m[1] * vertex.x + m[5] * vertex.y + m[9] * vertex.z + m[13],
                      m[2] * vertex.x + m[6] * vertex.y + m[10] * vertex.z + m[14]};
    const float* nm = s.normalMatrix;
    Vec3 n = {nm[0] * s.normal.x + nm[1] * s.normal.y + nm[2] * s.normal.z,
              nm[3] * s.normal.x + nm[4] * s.normal.y + nm[5] * s.normal.z,
              nm[6] * s.normal.x + nm[7] * s.normal.y + nm[8] * s.normal.z};
    if (s.normalize) {
        n = normalised(n);
    }

    Material mat = s.material;
    if (s.colourMaterial) {
        switch (s.colourMaterialMode) {
            case GL_AMBIENT:
                mat.ambient = s.colour;
                break;
            case GL_DIFFUSE:
                mat.diffuse = s.colour;
                break;
            case GL_SPECULAR:
                mat.specular = s.colour;
                break;
            case GL_EMISSION:
                mat.emission = s.colour;
                break;
            default:  // GL_AMBIENT_AND_DIFFUSE
                mat.ambient = s.colour;
                mat.diffuse = s.colour;
                break;
        }
    }

    Rgba sum = mat.emission;
    addScaled(sum, mat.ambient * s.globalAmbient, 1.0F);
    for (const Light& light : s.lights) {
        if (!light.enabled) {
            continue;
        }
        const float* p = light.position;
        const Vec3 toLight =
            p[3] != 0.0F
                ? normalised({p[0] / p[3] - eye.x, p[1] / p[3] - eye.y, p[2] / p[3] - eye.z})
                : normalised({p[0], p[1], p[2]});
        addScaled(sum, mat.ambient * light.ambient, 1.0F);
        const float diffuse = dot(n, toLight);
        if (diffuse > 0.0F) {
            addScaled(sum, mat.diffuse * light.diffuse, diffuse);
            const Vec3 half = normalised({toLight.x, toLight.y, toLight.z + 1.0F});
            const float specular = std::max(dot(n, half), 0.0F);
            addScaled(sum, mat.specular * light.specular, std::pow(specular, mat.shininess));
        }
    }
    sum.a = mat.diffuse.a;
    return sum;
}

// The emulation stores a vertex colour as bytes, truncating c * 255; handing
// it the middle of the nearest byte's step makes that round to nearest.
float byteCentre(float c) {
    const float clamped = std::min(std::max(c, 0.0F), 1.0F);
    return (std::round(clamped * 255.0F) + 0.5F) / 255.0F;
}

}  // namespace

extern "C" {

void tea_glEnable(GLenum cap) {
    if (bool* flag = trackedCap(cap)) {
        *flag = true;
    } else {
        glEnable(cap);
    }
}

void tea_glDisable(GLenum cap) {
    if (bool* flag = trackedCap(cap)) {
        *flag = false;
    } else {
        glDisable(cap);
    }
}

GLboolean tea_glIsEnabled(GLenum cap) {
    if (const bool* flag = trackedCap(cap)) {
        return *flag ? GL_TRUE : GL_FALSE;
    }
    return glIsEnabled(cap);
}

void tea_glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
    if (light < GL_LIGHT0 || light >= GL_LIGHT0 + kLights) {
        return;
    }
    Light& l = state().lights[light - GL_LIGHT0];
    switch (pname) {
        case GL_AMBIENT:
            l.ambient = rgba(params);
            break;
        case GL_DIFFUSE:
            l.diffuse = rgba(params);
            break;
        case GL_SPECULAR:
            l.specular = rgba(params);
            break;
        case GL_POSITION: {
            float m[16];
            glGetFloatv(GL_MODELVIEW_MATRIX, m);
            for (int row = 0; row < 4; ++row) {
                l.position[row] = m[row] * params[0] + m[4 + row] * params[1] +
                                  m[8 + row] * params[2] + m[12 + row] * params[3];
            }
            break;
        }
        default:  // spot lights and attenuation: not supplied
            break;
    }
}

void tea_glLightModelfv(GLenum pname, const GLfloat* params) {
    if (pname == GL_LIGHT_MODEL_AMBIENT) {
        state().globalAmbient = rgba(params);
    }
}

void tea_glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
    if (face == GL_BACK) {  // lighting is one-sided: only the front material shows
        return;
    }
    Material& m = state().material;
    switch (pname) {
        case GL_AMBIENT:
            m.ambient = rgba(params);
            break;
        case GL_DIFFUSE:
            m.diffuse = rgba(params);
            break;
        case GL_AMBIENT_AND_DIFFUSE:
            m.ambient = rgba(params);
            m.diffuse = rgba(params);
            break;
        case GL_SPECULAR:
            m.specular = rgba(params);
            break;
        case GL_EMISSION:
            m.emission = rgba(params);
            break;
        case GL_SHININESS:
            m.shininess = params[0];
            break;
        default:
            break;
    }
}

void tea_glColorMaterial(GLenum /*face*/, GLenum mode) { state().colourMaterialMode = mode; }

void tea_glBegin(GLenum mode) {
    State& s = state();
    s.inBegin = true;
    if (s.lighting) {
        glGetFloatv(GL_MODELVIEW_MATRIX, s.modelView);
        normalMatrixOf(s.modelView, s.normalMatrix);
    }
    glBegin(mode);
}

void tea_glEnd(void) {
    state().inBegin = false;
    glEnd();
}

void tea_glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    State& s = state();
    s.colour = {red, green, blue, alpha};
    if (!s.inBegin) {
        glColor4f(red, green, blue, alpha);
    }
}

void tea_glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    tea_glColor4f(red, green, blue, 1.0F);
}

void tea_glColor3fv(const GLfloat* v) { tea_glColor4f(v[0], v[1], v[2], 1.0F); }

void tea_glNormal3f(GLfloat x, GLfloat y, GLfloat z) { state().normal = {x, y, z}; }

void tea_glNormal3fv(const GLfloat* v) { tea_glNormal3f(v[0], v[1], v[2]); }

void tea_glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    const State& s = state();
    const Rgba c = s.lighting ? litColour(s, {x, y, z}) : s.colour;
    glColor4f(byteCentre(c.r), byteCentre(c.g), byteCentre(c.b), byteCentre(c.a));
    glVertex3f(x, y, z);
}

void tea_glVertex3fv(const GLfloat* v) { tea_glVertex3f(v[0], v[1], v[2]); }

}  // extern "C"
